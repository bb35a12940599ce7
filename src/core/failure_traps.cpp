/*
 * Keeps the one armed trap, which TrapFailure reads to choose the handler for a failure.
 */
#include "core/failure_traps.h"

namespace {

struct TrapRecord {
    FailureTrap armed = FailureTrap::NoTrap;
};
TrapRecord record;

}  // namespace

void ArmTrap(FailureTrap trap) { record.armed = trap; }

void DisarmTrap() { record.armed = FailureTrap::NoTrap; }

FailureTrap ArmedTrap() { return record.armed; }

void ResetTrapRecord() { record = {}; }
