// The menu entries in memory and their file MENU.ZEL: fixed records of three
// blank-padded fields, record n for entry n, no header.
#pragma once

#include <array>
#include <string>

constexpr int MENU_CAPACITY = 50;
constexpr const char* MENU_FILE = "MENU.ZEL";

// The visible characters of a name, in the list and in the editor that cuts
// it: its colour codes do not count.
constexpr int NAME_WIDTH = 23;

struct MenuEntry {
    std::string Name;  // may hold colour codes
    std::string Command;
    std::string Directory;
    bool operator==(const MenuEntry&) const = default;
};

// A record's fields in file order, each MENU_FIELD_SIZE bytes: field i
// begins at byte i * MENU_FIELD_SIZE of the record.
constexpr std::string MenuEntry::*MENU_FIELDS[] = {&MenuEntry::Name, &MenuEntry::Command, &MenuEntry::Directory};
constexpr int MENU_FIELD_COUNT = 3;
constexpr int MENU_FIELD_SIZE = 80;
constexpr int MENU_RECORD_SIZE = MENU_FIELD_COUNT * MENU_FIELD_SIZE;

// The record of an entry as the file holds it: each value cut to
// MENU_FIELD_SIZE bytes and padded with blanks to it.
std::string RecordOf(const MenuEntry& entry);

// Records 1 to 50 (element 0 is record 1) as their field values: each field's
// bytes without the blanks that pad it, at most 80 bytes.
using MenuRecords = std::array<MenuEntry, MENU_CAPACITY>;
// Records 1 to 50 as the editor writes them: each value, then blanks to 80 bytes.
std::string RecordBytes(const MenuRecords& records);

// Entries 1 to MENU_CAPACITY; element 0 is not used. Replaced whole by LoadMenu.
extern std::array<MenuEntry, MENU_CAPACITY + 1> MenuTable;

// Clears the screen and reads all 50 records into the MenuTable, creating an
// empty file when there is none; what it read is kept, for SaveEntry and
// MenuFileChanged.
void LoadMenu();
// Writes a new menu file: 50 records, the five default entries and blank
// ones, whole or not at all. Where a file of that name has come meanwhile
// (another menu started in the same folder) that one stays and is used.
// Failures from here on are reported as a failure to write the menu file.
void CreateDefaultMenu();
// Writes the fields of entry n that differ in the MenuTable from what
// LoadMenu read into record n as the file holds it now, under the lock of
// every writer: another menu's change to another field or entry stays.
// Values are cut to 80 characters.
void SaveEntry(int n);

// Whether MENU.ZEL is no longer the file LoadMenu read, or has changed since
// (an --import, another menu's save, a command's).
bool MenuFileChanged();
// Whether the host refuses to open MENU.ZEL for writing, so that no edit
// could be saved.
bool MenuFileReadOnly();
// The MenuTable and what LoadMenu kept, as at the start of a run.
void ResetMenuStore();

// The bytes of records 1 to 50 as the file holds them, fewer for a short file.
// The file is not created: a missing one fails.
std::string ReadMenuFileBytes();
// Writes records 1 to 50 all or nothing (ReplaceFileStart): the file keeps
// its links, owner and mode; a missing one is created. Bytes after record 50 stay.
void WriteMenuRecords(const MenuRecords& records);
