#include "core/menu_text_commands.h"

#include <new>

#include "platform/failure.h"
#include "platform/dos/files.h"
#include "platform/dos/host_text.h"
#include "store/menu_store.h"
#include "store/menu_text.h"

namespace {

constexpr int FAILED = 1;

void Complain(const std::string& message) { WriteStandardError("menu: " + message + "\n"); }

std::string InputName(const std::string& file) { return file == "-" ? "(standard input)" : file; }
std::string OutputName(const std::string& file) { return file == "-" ? "(standard output)" : file; }

// A failure leaves the menu file open where it struck.
void CloseMenuFile() {
    try {
        CloseFile();
    } catch (const Failure&) {
        // Nothing is left to do with it.
    }
}

// Does the work of an option: true when it succeeded, otherwise false with
// its failure reported against `name`.
template <typename Work>
bool SucceedsOrComplains(const std::string& name, Work work) {
    try {
        work();
        return true;
    } catch (const Failure& failure) {
        CloseMenuFile();
        if (failure.Kind() == FailureKind::FileNotFound && name == MENU_FILE)
            Complain("there is no MENU.ZEL in the current directory");
        else
            Complain(name + ": " + FailureKindName(failure.Kind()));
    } catch (const std::bad_alloc&) {
        CloseMenuFile();
        Complain(name + ": " + FailureKindName(FailureKind::OutOfMemory));
    }
    return false;
}

}  // namespace

int ExportMenu(const std::string& file) {
    std::string bytes;
    if (!SucceedsOrComplains(MENU_FILE, [&] { bytes = ReadMenuFileBytes(); })) return FAILED;
    // Read first, so that a missing menu leaves the named file alone.
    // The text written over the menu file itself would lose every entry.
    if (file != "-" && SameHostFile(file, MENU_FILE)) {
        Complain(file + ": is MENU.ZEL itself; the text would replace the menu");
        return FAILED;
    }
    if (!SucceedsOrComplains(OutputName(file), [&] { WriteHostText(file, ExportMenuText(bytes)); })) return FAILED;
    return 0;
}

int ImportMenu(const std::string& file) {
    std::string text;
    if (!SucceedsOrComplains(InputName(file), [&] { text = ReadHostText(file); })) return FAILED;
    const ImportedMenu imported = ImportMenuText(text);
    const std::string where = InputName(file) + ":";
    if (!imported.records) {
        Complain(where + std::to_string(imported.error->line) + ": " + imported.error->reason);
        return FAILED;
    }
    for (const TextProblem& warning : imported.warnings)
        Complain(where + std::to_string(warning.line) + ": warning: " + warning.reason);
    if (!SucceedsOrComplains(MENU_FILE, [&] { WriteMenuRecords(*imported.records); })) return FAILED;
    return 0;
}
