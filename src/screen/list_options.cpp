/*
 * Holds the list's options, starting with jump off and blanker on.
 */
#include "screen/list_options.h"

ListOptions TheListOptions;
