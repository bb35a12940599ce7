/*
 * Defines the one Shared, which RunMenuProgram resets before each run.
 */
#include "core/shared_values.h"

SharedValues Shared;
