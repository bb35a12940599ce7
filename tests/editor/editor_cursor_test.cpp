// --cursor in the item editor: while it waits for 1, 2, 3, Esc or Enter the
// terminal's cursor stands visible at the start of the instruction that asks
// for them; at a prompt it follows what is typed, as it does without the option.
#include "support/program_fixture.h"
#include "support/terminal_view.h"

namespace {

class EditorCursorTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        WriteMenu({{"Name", "command", "C:\\"}});
        EmptyPicture();
    }
};

TEST_F(EditorCursorTest, AtTheInstructionWhileTheEditorWaitsAndAtThePromptWhileTyping) {
    using namespace keys;
    const struct {
        const char* what;
        bool cursor;
        std::vector<std::string> keys;
        TerminalCursor expected;
    } cases[] = {
        {"the key wait", true, {CtrlEnter}, {8, 1, true}},
        {"a key that does nothing", true, {CtrlEnter, "x", Down}, {8, 1, true}},
        {"the prompt", true, {CtrlEnter, "2"}, {21, 4, true}},
        {"typing", true, {CtrlEnter, "2", "ab"}, {21, 6, true}},
        {"back at the key wait after an answer", true, {CtrlEnter, "2", "ab", Enter}, {8, 1, true}},
        {"without the option, the key wait hides it", false, {CtrlEnter}, {18, 1, false}},
        {"without the option, the prompt shows it", false, {CtrlEnter, "2", "ab"}, {21, 6, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NewHost(TEN_O_CLOCK);
        cursor = c.cursor;
        Type(c.keys);
        ASSERT_FALSE(Run());
        const TerminalCursor seen = CursorAfterTheRun(Host().terminal);
        if (c.expected.visible) {
            EXPECT_EQ(seen, c.expected);
        } else {
            EXPECT_FALSE(seen.visible) << seen;
        }
    }
}

}  // namespace
