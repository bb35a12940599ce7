#include "core/failure_traps.h"

namespace {

FailureTrap ArmedNow = FailureTrap::NoTrap;

}  // namespace

void ArmTrap(FailureTrap trap) { ArmedNow = trap; }

void DisarmTrap() { ArmedNow = FailureTrap::NoTrap; }

FailureTrap ArmedTrap() { return ArmedNow; }
