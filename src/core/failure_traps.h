// The failure trap armed at the moment. There is no stack of traps: arming
// one replaces the one before.
#pragma once

enum class FailureTrap {
    NoTrap,
    MissingMenuTrap,
    MenuWriteTrap,
    GeneralFailureTrap,
    RunFailureTrap,
};

void ArmTrap(FailureTrap trap);
void DisarmTrap();
FailureTrap ArmedTrap();

// A run starts with no trap armed.
void ResetTrapRecord();
