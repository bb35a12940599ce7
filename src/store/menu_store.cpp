#include "store/menu_store.h"

#include "core/failure_traps.h"
#include "platform/dos/files.h"
#include "platform/terminal/console_output.h"

std::array<MenuEntry, MENU_CAPACITY + 1> MenuTable;

namespace {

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
        std::string value = (entry.*field).substr(0, MENU_FIELD_SIZE);
        value.resize(MENU_FIELD_SIZE, ' ');
        record += value;
    }
    return record;
}

void LoadMenu() {
    ClearScreen();
    OpenRecordFile(MENU_FILE, MENU_RECORD_SIZE);
    const std::string records = ReadRecords(1, MENU_CAPACITY);
    for (int n = 1; n <= MENU_CAPACITY; ++n)
        for (int index = 0; index < MENU_FIELD_COUNT; ++index)
            MenuTable[n].*MENU_FIELDS[index] = TrimBlanks(
                records.substr(static_cast<size_t>((n - 1) * MENU_RECORD_SIZE + index * MENU_FIELD_SIZE), MENU_FIELD_SIZE));
    CloseFile();
}

void CreateDefaultMenu() {
    CloseFile();
    ArmTrap(FailureTrap::MenuWriteTrap);
    // A new file only: a name that came meanwhile is not written over.
    CreateRecordFile(MENU_FILE, MENU_RECORD_SIZE);
    SetRecord(MenuEntry{});
    for (int n = 1; n <= MENU_CAPACITY; ++n) WriteRecord(n);
    int n = 1;
    for (const MenuEntry& entry : DEFAULT_MENU) {
        SetRecord(entry);
        WriteRecord(n++);
    }
    CloseFile();
}

void SaveEntry(int n) {
    OpenRecordFile(MENU_FILE, MENU_RECORD_SIZE);
    SetRecord(MenuTable[n]);
    WriteRecord(n);
    CloseFile();
}

std::string ReadMenuFileBytes() {
    OpenRecordFileToRead(MENU_FILE, MENU_RECORD_SIZE);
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
    OpenRecordFile(MENU_FILE, MENU_RECORD_SIZE);
    for (int n = 1; n <= MENU_CAPACITY; ++n) {
        SetRecord(records[n - 1]);
        WriteRecord(n);
    }
    CloseFile();
}
