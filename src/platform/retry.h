// A system call that a signal interrupted before it did anything is made
// again: the program's own handlers (window size, child, stop and continue)
// must not turn into failures of whatever was under way.
#pragma once

#include <cerrno>

// `call` returns a negative number, with errno set, when it fails (every
// POSIX call this is used for does: -1).
template <typename Call>
auto RetryOnInterrupt(Call call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}
