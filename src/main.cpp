// The menu on the real terminal, with host commands run on it. The command
// line, after the options given by default, is read first, so --help,
// --version, --export and --import need no terminal.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/options.h"
#include "core/default_options.h"
#include "core/menu_text_commands.h"
#include "core/program.h"
#include "platform/dos/drives.h"
#include "platform/dos/host_commands.h"
#include "platform/dos/quoted_names.h"
#include "platform/host_text.h"
#include "platform/terminal/real_terminal_program.h"
#include "platform/write_all.h"

namespace {

// A text that did not reach its reader (a full disk, a closed pipe) is a
// failure, as for any GNU program.
int PrintText(const std::string& text) {
    if (const int error = WriteAll(STDOUT_FILENO, text)) {
        WriteStandardError(std::string("menu: write error: ") + std::strerror(error) + "\n");
        return 1;
    }
    return 0;
}

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

// -C: as if the menu had been started there, for the menu and the text forms alike.
bool EnterDirectory(const std::string& directory) {
    if (const int error = StartInHostDirectory(directory)) {
        WriteStandardError("menu: cannot change directory to " + MessageName(directory, Quotes::Always) + ": " + std::strerror(error) +
                           "\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const MenuCommandLine commandLine = ReadMenuCommandLine(
        std::vector<std::string>(argv + 1, argv + argc),
        ReadDefaultOptions(OptionsFilePath(Variable("XDG_CONFIG_HOME"), Variable("HOME")), Variable("ZELMENU_OPTIONS")));
    switch (commandLine.action) {
    case MenuAction::ShowHelp: return PrintText(HelpText());
    case MenuAction::ShowVersion: return PrintText(VersionText());
    case MenuAction::UsageError: WriteStandardError(UsageErrorText(commandLine.error)); return 2;
    case MenuAction::ExportText:
    case MenuAction::ImportText:
    case MenuAction::RunMenu: break;
    }
    if (commandLine.directory && !EnterDirectory(*commandLine.directory)) return 1;
    if (commandLine.action == MenuAction::ExportText) return ExportMenu(commandLine.file);
    if (commandLine.action == MenuAction::ImportText) return ImportMenu(commandLine.file);
    RunSetup setup;
    setup.mouse = commandLine.mouse;
    setup.cursor = commandLine.cursor;
    setup.list = ListOptions{commandLine.jump, commandLine.blanker};
    setup.pause = commandLine.pause;
    return RunOnTerminal([&setup] { return RunMenuProgram(setup); }, &TheTerminalCommands());
}
