/*
 * Holds the process-wide Host, its pointers null until UseHost replaces it.
 */
#include "platform/host.h"

namespace {

Host current;

}  // namespace

void UseHost(const Host& host) { current = host; }

const Host& CurrentHost() { return current; }
