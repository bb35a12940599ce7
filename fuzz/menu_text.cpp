// Any bytes, both ways. As a menu file: its text must read back to the same
// records (the first 12,000 bytes, a short file padded with blanks). As text:
// reading it never crashes, and records it gives come back through their own text.
#include <stdint.h>
#include <stdlib.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "store/menu_text.h"

namespace {

constexpr size_t MENU_BYTES = 12000;

void AsMenuFile(std::string_view file) {
    const ImportedMenu imported = ImportMenuText(ExportMenuText(file));
    if (!imported.records) abort();
    std::string expected(file.substr(0, MENU_BYTES));
    expected.resize(MENU_BYTES, ' ');
    if (RecordBytes(*imported.records) != expected) abort();
}

void AsText(std::string_view text) {
    const ImportedMenu imported = ImportMenuText(text);
    if (imported.records.has_value() == imported.error.has_value()) abort();
    if (!imported.records) {
        // Line 0 is the text as a whole: no entry in it, or too long.
        if (imported.error->line < 0 || imported.error->reason.empty()) abort();
        return;
    }
    for (const MenuEntry& entry : *imported.records)
        if (entry.Name.size() > 80 || entry.Command.size() > 80 || entry.Directory.size() > 80) abort();
    const std::string bytes = RecordBytes(*imported.records);
    const ImportedMenu again = ImportMenuText(ExportMenuText(bytes));
    if (!again.records || RecordBytes(*again.records) != bytes) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    AsMenuFile(bytes);
    AsText(bytes);
    return 0;
}
