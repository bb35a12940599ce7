#include "store/menu_store.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "core/failure_traps.h"
#include "platform/dos/files.h"
#include "platform/terminal/console_output.h"

std::array<MenuEntry, MENU_CAPACITY + 1> MenuTable;

namespace {

// What the last LoadMenu read: the entries, against which a save tells the
// fields the user changed, and the file as it was then.
struct LoadedMenu {
    std::array<MenuEntry, MENU_CAPACITY + 1> entries;
    std::optional<FileStamp> stamp;
};
LoadedMenu loaded;

const MenuEntry DEFAULT_MENU[] = {
    {"`@S`3hell `@t`3o `@D`3os", "COMMAND", "C:\\"},
    {"`%M`7S-`%D`7OS `%E`7ditor", "EDIT", "C:\\DOS"},
    {"`#Q`5-Basic", "QBASIC", "C:\\DOS"},
    {"`$D`6os `$H`6elp", "HELP", "C:\\DOS"},
    {"`7W`2indows", "WIN", "C:\\WINDOWS"},
};

// Only blanks are trimmed: tabs and the zero bytes of a short file stay.
std::string TrimBlanks(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    // Without this return, a field of blanks alone would call substr at npos, which throws.
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

void SetRecord(const MenuEntry& entry) { SetRecordField(0, MENU_RECORD_SIZE, RecordOf(entry)); }


}  // namespace

std::string RecordOf(const MenuEntry& entry) {
    std::string record;
    record.reserve(MENU_RECORD_SIZE);
    for (std::string MenuEntry::*field : MENU_FIELDS) {
        // A value of 85 bytes loses its last 5 and one of 4 bytes gains 76 blanks, so the fields
        // after it keep their offsets.
        std::string value = (entry.*field).substr(0, MENU_FIELD_SIZE);
        value.resize(MENU_FIELD_SIZE, ' ');
        record += value;
    }
    return record;
}

std::string RecordBytes(const MenuRecords& records) {
    std::string bytes;
    bytes.reserve(MENU_CAPACITY * MENU_RECORD_SIZE);
    for (const MenuEntry& entry : records) bytes += RecordOf(entry);
    return bytes;
}

void LoadMenu() {
    ClearScreen();
    // Shared with other readers: a writer's change is read whole or not at all.
    OpenRecordFile(MENU_FILE, MENU_RECORD_SIZE, RecordLock::Shared);
    const std::string records = ReadRecords(1, MENU_CAPACITY);
    for (int n = 1; n <= MENU_CAPACITY; ++n)
        for (int index = 0; index < MENU_FIELD_COUNT; ++index)
            MenuTable[n].*MENU_FIELDS[index] = TrimBlanks(
                records.substr(static_cast<size_t>((n - 1) * MENU_RECORD_SIZE + index * MENU_FIELD_SIZE), MENU_FIELD_SIZE));
    loaded = {MenuTable, RecordFileStamp()};
    CloseFile();
}

void CreateDefaultMenu() {
    CloseFile();
    ArmTrap(FailureTrap::MenuWriteTrap);
    MenuRecords records{};
    std::copy(std::begin(DEFAULT_MENU), std::end(DEFAULT_MENU), records.begin());
    PlaceNewFile(MENU_FILE, RecordBytes(records));
}

void SaveEntry(int n) {
    OpenRecordFile(MENU_FILE, MENU_RECORD_SIZE, RecordLock::Exclusive);
    // A file that may only be written gives no record: the entry is then
    // written as it was read, with the changes.
    if (RecordFileReadable())
        ReadRecord(n);
    else
        SetRecord(loaded.entries[n]);
    for (int index = 0; index < MENU_FIELD_COUNT; ++index) {
        const std::string& value = MenuTable[n].*MENU_FIELDS[index];
        if (value != loaded.entries[n].*MENU_FIELDS[index])
            SetRecordField(index * MENU_FIELD_SIZE, MENU_FIELD_SIZE, value);
    }
    WriteRecord(n);
    CloseFile();
}

bool MenuFileChanged() { return StampOf(MENU_FILE) != loaded.stamp; }

bool MenuFileReadOnly() { return !MayBeWritten(MENU_FILE); }

void ResetMenuStore() {
    MenuTable = {};
    loaded = {};
}

std::string ReadMenuFileBytes() {
    OpenRecordFileToRead(MENU_FILE, MENU_RECORD_SIZE, RecordLock::Shared);
    const long long size = RecordFileSize();
    std::string bytes;
    for (int n = 1; n <= MENU_CAPACITY && static_cast<long long>(n - 1) * MENU_RECORD_SIZE < size; ++n) {
        ReadRecord(n);
        bytes += RecordField(0, MENU_RECORD_SIZE);
    }
    CloseFile();
    if (static_cast<long long>(bytes.size()) > size) bytes.resize(static_cast<size_t>(size));
    return bytes;
}

void WriteMenuRecords(const MenuRecords& records) {
    ReplaceFileStart(MENU_FILE, RecordBytes(records));
}
