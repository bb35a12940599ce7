/*
 * Runs RetryOnInterrupt against scripted calls and checks the result, the errno left behind and
 * the number of calls made. Each case lists its answers in order; a lambda hands them out one by
 * one and sets errno as a system call would. EINTR is the one error in the table that leads to
 * another call.
 */
#include "platform/retry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

// A call that answers from a script: -1 with the errno given, or a result.
struct Answer {
    int result;
    int error;
};

TEST(RetryOnInterrupt, OnlyAnInterruptedCallIsMadeAgain) {
    const struct {
        const char* what;
        std::vector<Answer> answers;
        int result;
        int error;  // errno afterwards, when the result is -1
        size_t calls;
    } cases[] = {
        {"done at once", {{7, 0}}, 7, 0, 1},
        {"zero is a result", {{0, 0}}, 0, 0, 1},
        {"interrupted twice", {{-1, EINTR}, {-1, EINTR}, {3, 0}}, 3, 0, 3},
        {"interrupted, then failed", {{-1, EINTR}, {-1, EIO}}, -1, EIO, 2},
        {"failed", {{-1, ENOSPC}}, -1, ENOSPC, 1},
        {"would block", {{-1, EAGAIN}}, -1, EAGAIN, 1},
    };
    for (const auto& test : cases) {
        size_t calls = 0;
        const int result = RetryOnInterrupt([&] {
            // at() throws when a call too many is made, so the test fails instead of reading past
            // the script.
            const Answer answer = test.answers.at(calls++);
            errno = answer.error;
            return answer.result;
        });
        EXPECT_EQ(result, test.result) << test.what;
        EXPECT_EQ(calls, test.calls) << test.what;
        if (result < 0) {
            EXPECT_EQ(errno, test.error) << test.what;
        }
    }
}

}  // namespace
