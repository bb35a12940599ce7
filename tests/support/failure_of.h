// What a call of the program fails with, for tests that expect a failure
// kind; the Failure that tells it is caught here.
#pragma once

#include <optional>

#include "platform/failure.h"

// The kind a call fails with, or nothing when it does not fail.
template <typename Call>
std::optional<FailureKind> FailureOf(Call call) {
    try {
        call();
    } catch (const Failure& failure) {
        return failure.Kind();
    }
    return std::nullopt;
}
