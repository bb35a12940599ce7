// What escapes the program on the real terminal: reported on standard error
// once the terminal is back as it was found, with status 1; each case in a
// child on a pseudo-terminal of its own.
#include <unistd.h>

#include <new>
#include <string>

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "platform/terminal/real_terminal_program.h"
#include "pty_child.h"
#include "support/visible_bytes.h"

namespace {

TEST(RunOnTerminal, AFailureOrALackOfMemoryThatEscapesTheProgramIsReportedAfterTheTerminalIsBack) {
    const struct {
        const char* name;
        int (*program)();
        std::string report;
    } cases[] = {
        {"a failure", +[]() -> int { throw Failure(FailureKind::PathNotFound); }, "menu: Path not found\n"},
        {"no memory", +[]() -> int { throw std::bad_alloc(); }, "menu: Out of memory\n"},
    };
    for (const auto& c : cases) {
        const ChildEnd end = RunOnPty([&c] {
            dup2(reportPipe, STDERR_FILENO);
            return RunOnTerminal(c.program, nullptr);
        });
        EXPECT_TRUE(end.Exited(1)) << c.name << ": status " << end.waitStatus;
        EXPECT_EQ(end.report, c.report) << c.name;
        EXPECT_NE(end.sent.find(RELEASE), std::string::npos) << c.name << ": " << Visible(end.sent);
    }
}

}  // namespace
