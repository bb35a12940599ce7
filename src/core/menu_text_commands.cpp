#include "core/menu_text_commands.h"

#include <new>
#include <optional>

#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/quoted_names.h"
#include "platform/failure.h"
#include "platform/host_errors.h"
#include "platform/host_text.h"
#include "store/menu_store.h"
#include "store/menu_text.h"

namespace {

constexpr int FAILED = 1;

void Complain(const std::string& message) { WriteStandardError("menu: " + message + "\n"); }

std::string InputName(const std::string& file) { return file == "-" ? "(standard input)" : MessageName(file); }
std::string OutputName(const std::string& file) { return file == "-" ? "(standard output)" : MessageName(file); }

// "NAME:LINE: reason", or "NAME: reason" for the text as a whole.
std::string Located(const std::string& name, int line, const std::string& reason) {
    return name + ":" + (line > 0 ? std::to_string(line) + ":" : "") + " " + reason;
}

// Does the work of an option: true when it succeeded, otherwise false with
// its failure reported against `name`, as a message shows it.
template <typename Work>
bool SucceedsOrComplains(const std::string& name, Work work) {
    try {
        work();
        return true;
    } catch (const Failure& failure) {
        // A failure leaves the menu file open where it struck.
        CloseFile();
        if (failure.Kind() == FailureKind::FileNotFound && name == MENU_FILE)
            Complain("there is no MENU.ZEL in the current directory");
        else
            Complain(name + ": " + FailureReason(failure));
    } catch (const std::bad_alloc&) {
        CloseFile();
        Complain(name + ": " + FailureKindName(FailureKind::OutOfMemory));
    }
    return false;
}

// Why the text must not be written at `file`, or nothing: it would be the menu
// file now, through any link, or the one the next start opens (a name in the
// menu's folder that the lookup of MENU.ZEL, blind to letter case, finds).
std::optional<std::string> MenuFileClash(const std::string& file) {
    const std::optional<DosPath> menu = ResolvePath(MENU_FILE);
    if (!menu) return std::nullopt;
    if (SameHostFile(file, HostPath(*menu))) return "is MENU.ZEL itself; the text would replace the menu";
    if (WouldBeFoundAs(file, *menu))
        return "would be taken for MENU.ZEL at the next start; write the text under another name";
    return std::nullopt;
}

}  // namespace

int ExportMenu(const std::string& file) {
    std::string bytes;
    if (!SucceedsOrComplains(MENU_FILE, [&] { bytes = ReadMenuFileBytes(); })) return FAILED;
    // Read first, so that a missing menu leaves the named file alone.
    if (file != "-") {
        if (const std::optional<std::string> clash = MenuFileClash(file)) {
            Complain(OutputName(file) + ": " + *clash);
            return FAILED;
        }
    }
    if (!SucceedsOrComplains(OutputName(file), [&] { WriteHostText(file, ExportMenuText(bytes)); })) return FAILED;
    return 0;
}

int ImportMenu(const std::string& file) {
    std::string text;
    // One byte past the limit says that there is more, without reading on.
    if (!SucceedsOrComplains(InputName(file), [&] { text = ReadHostText(file, MENU_TEXT_LIMIT); })) return FAILED;
    const ImportedMenu imported = ImportMenuText(text);
    if (!imported.records) {
        Complain(Located(InputName(file), imported.error->line, imported.error->reason));
        return FAILED;
    }
    for (const TextProblem& warning : imported.warnings)
        Complain(Located(InputName(file), warning.line, "warning: " + warning.reason));
    if (!SucceedsOrComplains(MENU_FILE, [&] { WriteMenuRecords(*imported.records); })) return FAILED;
    return 0;
}
