// The list on a slow line (a 9,600-baud serial console, 960 bytes a second):
// Downs typed faster than the line carries their screens get the screen as
// it ends, not every screen on the way, and the terminal shows the same in
// the end as when the keys came all at once; Downs the line keeps up with get
// each its own screen, within the time two more keys would take to come.
#include "platform/terminal/screen_flush.h"
#include "support/program_fixture.h"
#include "support/terminal_view.h"

namespace {

constexpr int SLOW_LINE = 960;     // bytes a second
constexpr int64_t KEYS_AT = 5000;  // the first screen has long left the line
constexpr int DOWNS = 10;

class SlowLineTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::vector<MenuEntry> entries;
        for (int n = 1; n <= 50; ++n) entries.push_back({EntryName(n), "", ""});
        WriteMenu(entries);
        EmptyPicture();
    }

    // What the keys cost on the line: the bytes written for them and the
    // time from the first key to the last of those bytes leaving the line.
    struct Outcome {
        size_t bytes = 0;
        size_t frames = 0;
        double lastByteMs = 0;
        std::string written;
    };

    // The Downs at the given moments after KEYS_AT, on a slow line.
    Outcome RunDowns(const std::vector<int64_t>& atMs) {
        NewHost(TEN_O_CLOCK);
        CapturingTerminal& terminal = Host().terminal;
        terminal.PaceAt(SLOW_LINE);
        for (int64_t at : atMs) Keys().At(KEYS_AT + at, keys::Down);
        EXPECT_FALSE(Run());
        Outcome outcome;
        size_t before = 0;
        for (size_t k = 0; k < terminal.writeSizes.size(); ++k) {
            if (terminal.writeTimesMs[k] < KEYS_AT) {
                before += terminal.writeSizes[k];
                continue;
            }
            outcome.bytes += terminal.writeSizes[k];
            ++outcome.frames;
        }
        EXPECT_LT(static_cast<double>(before) * 1000 / SLOW_LINE, KEYS_AT) << "the first screen is out before the keys";
        outcome.lastByteMs = terminal.LineFreeAtMs() - KEYS_AT;
        outcome.written = terminal.written;
        ExpectBar(3 + DOWNS, EntryText(1 + DOWNS));
        return outcome;
    }
};

TEST_F(SlowLineTest, DownsTypedFasterThanTheLineCarriesGetTheFinalScreenNotEveryOne) {
    // The floor: all ten in one arrival, one answer.
    const Outcome atOnce = RunDowns(std::vector<int64_t>(DOWNS, 0));
    ASSERT_EQ(atOnce.frames, 1u);
    // Typed as the line brings them: three bytes each, 3.125 ms apart.
    std::vector<int64_t> typed;
    for (int k = 0; k < DOWNS; ++k) typed.push_back(k * 3125 / 1000);
    const Outcome slow = RunDowns(typed);
    EXPECT_LE(slow.frames, 2u);
    EXPECT_LE(static_cast<double>(slow.bytes), 1.5 * static_cast<double>(atOnce.bytes));
    EXPECT_LE(slow.lastByteMs, 1.5 * atOnce.lastByteMs);
    ExpectSameTerminal(slow.written, atOnce.written);
    RecordProperty("bytes", std::to_string(slow.bytes) + " against " + std::to_string(atOnce.bytes));
    RecordProperty("last_byte_ms", std::to_string(slow.lastByteMs) + " against " + std::to_string(atOnce.lastByteMs));
}

TEST_F(SlowLineTest, DownsTheLineKeepsUpWithGetTheirScreensEachAtOnce) {
    std::vector<int64_t> spaced;
    for (int k = 0; k < DOWNS; ++k) spaced.push_back(k * 200);
    const Outcome outcome = RunDowns(spaced);
    ASSERT_EQ(outcome.frames, static_cast<size_t>(DOWNS));
    const CapturingTerminal& terminal = Host().terminal;
    for (int k = 0; k < DOWNS; ++k) {
        const int64_t answeredAfter = terminal.writeTimesMs[terminal.writeTimesMs.size() - DOWNS + k] - KEYS_AT - spaced[k];
        EXPECT_GE(answeredAfter, 0) << k;
        EXPECT_LE(answeredAfter, MsOfQuietKeys(SLOW_LINE * 10)) << k;
    }
}

}  // namespace
