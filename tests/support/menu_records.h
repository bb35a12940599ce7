// MENU.ZEL's bytes written by hand: 50 records of three 80-byte fields.
#pragma once

#include <string>
#include <vector>

#include "store/menu_store.h"

// A field of MENU.ZEL as bytes: the text, then blanks up to 80.
inline std::string PaddedField(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

inline std::string Record(const std::string& name, const std::string& command, const std::string& directory) {
    return PaddedField(name) + PaddedField(command) + PaddedField(directory);
}

inline std::string Record(const MenuEntry& entry) {
    return Record(entry.Name, entry.Command, entry.Directory);
}

// 50 records: the given entries first, blank ones after them.
inline std::string MenuFile(const std::vector<MenuEntry>& entries) {
    std::string bytes;
    for (int n = 0; n < 50; ++n) bytes += Record(n < static_cast<int>(entries.size()) ? entries[n] : MenuEntry{});
    return bytes;
}
