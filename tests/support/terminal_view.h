// A terminal emulator of our own choosing (libvterm), not our renderer, fed
// the bytes the program sends and read back as cells, characters and PC
// colours. Header only: the doubles' library is built without libvterm for
// the fuzz targets and the benchmarks.
#pragma once

#include <gtest/gtest.h>
#include <vterm.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/terminal/screen_model.h"
#include "support/virtual_host.h"

// The ANSI palette index that shows PC colour n: bits 0 and 2 swapped (PC 1
// is blue, ANSI 1 red).
inline int AnsiIndexOfPc(int pc) {
    static constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ANSI[pc % 8] + (pc >= 8 ? 8 : 0);
}

// The PC colour a palette colour shows; -1 for the terminal's own colours
// and any colour off the 16 of the palette.
inline int PcColourOf(const VTermColor& colour) {
    if (!VTERM_COLOR_IS_INDEXED(&colour) || VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return -1;
    for (int pc = 0; pc < 16; ++pc)
        if (AnsiIndexOfPc(pc) == colour.indexed.idx) return pc;
    return -1;
}

class TerminalView {
public:
    explicit TerminalView(int rows = 25, int columns = 80, bool utf8 = true)
        : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns), regionBottom_(rows) {
        vterm_set_utf8(vt_, utf8 ? 1 : 0);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.settermprop = &TerminalView::OnTermProp;
        callbacks_.bell = &TerminalView::OnBell;
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_reset(screen_, 1);
    }
    ~TerminalView() { vterm_free(vt_); }
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    // Without the colour erase, the bytes go in pieces: each clear of the
    // screen and each line feed on the scroll region's last row in the
    // default background.
    void Feed(std::string_view bytes) {
        if (erasePaints_) {
            Write(bytes);
            return;
        }
        size_t pending = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                Write(bytes.substr(pending, i - pending));
                pending = i;
                if (CursorRow() != regionBottom_) continue;
                WriteInDefaultBackground("\n");
                pending = i + 1;
            } else if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                size_t end = i + 2;
                while (end < bytes.size() &&
                       (isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';' || bytes[end] == '?'))
                    ++end;
                if (end >= bytes.size()) break;
                const std::string_view parameters = bytes.substr(i + 2, end - i - 2);
                if (bytes[end] == 'r') {
                    const size_t semicolon = parameters.find(';');
                    regionBottom_ = semicolon == std::string_view::npos
                                        ? rows_
                                        : std::stoi(std::string(parameters.substr(semicolon + 1)));
                } else if (bytes[end] == 'J' && parameters == "2") {
                    Write(bytes.substr(pending, i - pending));
                    WriteInDefaultBackground(bytes.substr(i, end + 1 - i));
                    pending = end + 1;
                }
                i = end;
            }
        }
        Write(bytes.substr(pending));
    }

    // The terminal after the first output of a headless run that holds
    // `marker`; false when none does.
    bool AtOutputHolding(const CapturingTerminal& terminal, std::string_view marker) {
        size_t end = 0;
        for (size_t size : terminal.writeSizes) {
            const std::string_view output(terminal.written.data() + end, size);
            end += size;
            if (output.find(marker) != std::string_view::npos) {
                Feed(std::string_view(terminal.written.data(), end));
                return true;
            }
        }
        return false;
    }

    // From now on a clear of the screen and a scroll leave the terminal's own
    // background instead of the one in force, as GNU screen does.
    void EraseInDefaultColours() { erasePaints_ = false; }

    VTermScreenCell CellAt(int row, int column) const {  // 1-based
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
        return cell;
    }
    // The row's text, in ASCII (other characters as '?').
    std::string Text(int row, int from = 1, int to = 80) const {
        std::string text;
        for (int column = from; column <= to; ++column) {
            const uint32_t c = CellAt(row, column).chars[0];
            text += c == 0 ? ' ' : (c < 128 ? static_cast<char>(c) : '?');
        }
        return text;
    }
    // The PC colour of the cell's foreground or background (-1 when not a palette colour).
    int Foreground(int row, int column) const { return PcColourOf(CellAt(row, column).fg); }
    int Background(int row, int column) const { return PcColourOf(CellAt(row, column).bg); }

    int CursorRow() const { return CursorPosition().row + 1; }
    int CursorColumn() const { return CursorPosition().col + 1; }
    bool CursorVisible() const { return cursorVisible_; }
    int Bells() const { return bells_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

private:
    void Write(std::string_view bytes) {
        vterm_input_write(vt_, bytes.data(), bytes.size());
        vterm_screen_flush_damage(screen_);
    }

    void WriteInDefaultBackground(std::string_view bytes) {
        VTermValue value;
        vterm_state_get_penattr(vterm_obtain_state(vt_), VTERM_ATTR_BACKGROUND, &value);
        Write("\x1b[49m");
        Write(bytes);
        const VTermColor& c = value.color;
        if (VTERM_COLOR_IS_DEFAULT_BG(&c)) {
            Write("\x1b[49m");
        } else if (VTERM_COLOR_IS_INDEXED(&c)) {
            Write("\x1b[48;5;" + std::to_string(c.indexed.idx) + "m");
        } else {
            Write("\x1b[48;2;" + std::to_string(c.rgb.red) + ";" + std::to_string(c.rgb.green) + ";" +
                  std::to_string(c.rgb.blue) + "m");
        }
    }

    VTermPos CursorPosition() const {
        VTermPos position;
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
        return position;
    }

    static int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<TerminalView*>(user)->cursorVisible_ = value->boolean != 0;
        return 1;
    }
    static int OnBell(void* user) {
        ++static_cast<TerminalView*>(user)->bells_;
        return 1;
    }

    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
    int rows_, columns_;
    bool cursorVisible_ = true;
    int bells_ = 0;
    bool erasePaints_ = true;
    int regionBottom_;  // the scroll region's last row
};

// The terminal's cursor after every byte a headless run sent: where, and
// whether it shows, while the program waits for the key the script lacks.
struct TerminalCursor {
    int row;
    int column;
    bool visible;
    bool operator==(const TerminalCursor&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TerminalCursor& cursor) {
    return out << "row " << cursor.row << " column " << cursor.column << (cursor.visible ? ", shown" : ", hidden");
}

inline TerminalCursor CursorAfterTheRun(const CapturingTerminal& terminal) {
    TerminalView view;
    view.Feed(terminal.written);
    return {view.CursorRow(), view.CursorColumn(), view.CursorVisible()};
}

// A cell's character; an erased cell shows a blank as well.
inline uint32_t ShownCharacter(const TerminalView& terminal, int row, int column) {
    const uint32_t c = terminal.CellAt(row, column).chars[0];
    return c == 0 ? ' ' : c;
}

// What each terminal shows at the end: characters, colours, and the cursor
// (where it stands, when it is shown).
inline void ExpectSameTerminal(const std::string& seenBytes, const std::string& notSeenBytes) {
    TerminalView seen, notSeen;
    seen.Feed(seenBytes);
    notSeen.Feed(notSeenBytes);
    int faults = 0;
    for (int row = 1; row <= SCREEN_ROWS; ++row)
        for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
            const uint32_t a = ShownCharacter(seen, row, column), b = ShownCharacter(notSeen, row, column);
            // A blank's foreground does not show.
            const bool same = a == b && seen.Background(row, column) == notSeen.Background(row, column) &&
                              (a == ' ' || seen.Foreground(row, column) == notSeen.Foreground(row, column));
            if (!same && faults++ < 5)
                ADD_FAILURE() << "the terminal differs at row " << row << " column " << column << ": " << a << " in "
                              << seen.Foreground(row, column) << " on " << seen.Background(row, column) << ", not "
                              << b << " in " << notSeen.Foreground(row, column) << " on "
                              << notSeen.Background(row, column);
        }
    EXPECT_EQ(seen.CursorVisible(), notSeen.CursorVisible());
    if (notSeen.CursorVisible()) {
        EXPECT_EQ(seen.CursorRow(), notSeen.CursorRow());
        EXPECT_EQ(seen.CursorColumn(), notSeen.CursorColumn());
    }
}
