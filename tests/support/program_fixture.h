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
#include "platform/terminal/console_output.h"
#include "platform/terminal/hand_over.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/mouse.h"
#include "render/width.h"
#include "screen/list_options.h"
#include "screen/list_view.h"
#include "store/menu_store.h"
#include "support/files.h"
#include "support/keys.h"
#include "support/legend_check.h"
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
        RunSetup setup;
        setup.mouse = !noMouse;
        setup.cursor = cursor;
        setup.list = ListOptions{jump, !noBlanker};
        setup.pause = pause;
        setup.drives = {{'C', root_.string()}};
        setup.startDirectory = "C:\\" + start;
        if (withDriveD) {
            fs::create_directories(root_ / "DRIVE_D");
            setup.drives.push_back({'D', (root_ / "DRIVE_D").string()});
        }
        host_->UseForRun();
        try {
            status = RunMenuProgram(setup);
            return true;
        } catch (const ScriptEnded&) {
            return false;
        }
    }

    int status = -1;
    bool withDriveD = false;  // D: on a second folder, C:\DRIVE_D
    bool noMouse = false;     // as started with --no-mouse
    bool jump = false;        // --jump
    bool cursor = false;      // --cursor
    bool noBlanker = false;   // --no-blanker
    PauseRule pause = PauseRule::Never;  // as started with --pause or --pause=failed
    fs::path root_;

private:
    fs::path home_;
    std::unique_ptr<VirtualHost> host_;
    std::vector<fs::path> immutable_;
};

// The number as the list shows it, in three columns: "7. ", "42.".
inline std::string ListedNumber(int entry) { return std::to_string(entry) + (entry < 10 ? ". " : "."); }

// Entry n of the tests' menus of fifty entries is named En; its row in the
// list is its number and that name.
inline std::string EntryName(int entry) { return "E" + std::to_string(entry); }
inline std::string EntryText(int entry) { return ListedNumber(entry) + EntryName(entry); }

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
