// The whole program run headless: a scripted keyboard and a virtual clock,
// drive C: on a fresh temporary folder, the program started in C:\MENU.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/program.h"
#include "platform/dos/drives.h"
#include "platform/dos/system.h"
#include "platform/terminal/keyboard.h"
#include "render/width.h"
#include "screen/list_view.h"
#include "store/menu_store.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/menu_records.h"
#include "support/screen_check.h"
#include "support/virtual_host.h"

namespace fs = std::filesystem;

constexpr double TEN_O_CLOCK = 36000.0;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::current_path();
        root_ = MakeTemporaryFolder("menu_app_");
        fs::create_directories(root_ / "MENU");
        NewHost(TEN_O_CLOCK);
    }

    void TearDown() override {
        fs::current_path(home_);
        for (const fs::path& path : immutable_) SetImmutable(path, false);
        ResetSystem();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // A host whose clock starts at the given time of day. A run ends a second
    // after the last scripted key, when the program waits longer than that.
    void NewHost(double startSeconds) {
        host_ = std::make_unique<VirtualHost>(startSeconds);
        host_->keyboard.quietLimitMs = 1000;
        host_->terminal.AnswerCursorRequests(host_->keyboard, 1, 1);
    }
    VirtualHost& Host() { return *host_; }
    ScriptedKeyboard& Keys() { return host_->keyboard; }

    // Keys one after the other, 100 ms apart, so that a lone Esc is decided.
    void Type(const std::vector<std::string>& sequence) {
        for (const std::string& key : sequence) Keys().After(100, key);
    }

    fs::path Dir(const std::string& relative = "MENU") const { return root_ / relative; }

    void WriteMenu(const std::vector<MenuEntry>& entries) { WriteFile(Dir() / "MENU.ZEL", MenuFile(entries)); }
    // An empty picture: the background paints nothing, so every cell left is the program's.
    void EmptyPicture(const std::string& relative = "MENU") { WriteFile(Dir(relative) / "ZELMENU1.ANS", ""); }

    void MakeImmutable(const fs::path& path) {
        ASSERT_TRUE(SetImmutable(path, true)) << "chattr +i " << path;
        immutable_.push_back(path);
    }

    // Runs the whole program in C:\<start>. True when it ended by itself (the
    // status is then in `status`); false when the script ran out first.
    bool Run(const std::string& start = "MENU") {
        std::vector<DriveMapping> drives{{'C', root_.string()}};
        if (withDriveD) {
            fs::create_directories(root_ / "DRIVE_D");
            drives.push_back({'D', (root_ / "DRIVE_D").string()});
        }
        MapDrives(drives);
        ChangeDirectory("C:\\" + start);
        host_->Use();
        AllowMouse(!noMouse);
        try {
            status = RunMenuProgram();
            return true;
        } catch (const ScriptEnded&) {
            return false;
        }
    }

    int status = -1;
    bool withDriveD = false;  // D: on a second folder, C:\DRIVE_D
    bool noMouse = false;     // as started with --no-mouse
    fs::path root_;

private:
    fs::path home_;
    std::unique_ptr<VirtualHost> host_;
    std::vector<fs::path> immutable_;
};

// The menu screen's fixed parts, as the texts and colours of the legend give them.
inline void ExpectLegend(int colorBefore) {
    ExpectRow(22, {{1, " ", colorBefore}, {2, "<", 7}, {3, "Arrows Keys", 11}, {14, "> ", 7}, {16, "= ", 6},
                   {18, "Move selection line" + Blanks(13), 3}, {50, "   ", 6}, {53, "Name Color-Code chart:", 2}});
    ExpectRow(23, {{1, Blanks(7), 2}, {8, "<", 7}, {9, "Enter", 11}, {14, "> ", 7}, {16, "= ", 6},
                   {18, "Select and run an item" + Blanks(10), 3}, {50, "  " + std::string(24, '-'), 6}});
    ExpectRow(24, {{1, "<", 7}, {2, "Ctrl", 11}, {6, ">", 7}, {7, "+", 6}, {8, "<", 7}, {9, "Enter", 11},
                   {14, "> ", 7}, {16, "= ", 6}, {18, "Edit an item" + Blanks(20), 3}, {50, "  ", 6},
                   {52, "`1 ", 1}, {55, "`2 ", 2}, {58, "`3 ", 3}, {61, "`4 ", 4}, {64, "`5 ", 5}, {67, "`6 ", 6},
                   {70, "`7 ", 7}, {73, "`8", 8}});
    ExpectRow(25, {{1, Blanks(9), 8}, {10, "<", 7}, {11, "Esc", 11}, {14, "> ", 7}, {16, "= ", 6},
                   {18, "Cancel and exit" + Blanks(17), 3}, {50, "  ", 6}, {52, "`9 ", 9}, {55, "`0 ", 10},
                   {58, "`! ", 11}, {61, "`@ ", 12}, {64, "`# ", 13}, {67, "`$ ", 14}, {70, "`%", 15},
                   {72, Blanks(7), colorBefore}});
}

// The bar on one screen row: 26 cells in 14 on 1 with the entry's number and
// its visible name; no other row of the window has background 1.
inline void ExpectBar(int screenRow, const std::string& text) {
    ExpectRun(screenRow, {51, text + Blanks(26 - static_cast<int>(text.size())), 14, 1});
    for (int row = 3; row <= 19; ++row) {
        if (row == screenRow) continue;
        for (int column = 51; column <= 76; ++column)
            ASSERT_EQ(CellAt(row, column).attribute.background, 0) << "background 1 off the bar, row " << row;
    }
}

inline int ThumbRowOnScreen() {
    int found = 0;
    for (int row = 1; row <= 25; ++row)
        if (CellAt(row, 78).character == 0xB2) {
            EXPECT_EQ(found, 0) << "a second thumb on row " << row;
            found = row;
        }
    return found;
}
