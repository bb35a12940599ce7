/*
 * Turns menu records into a UTF-8 text that can be edited, and such a text back into records. On
 * the way out, the file's bytes are cut into fields, and each field is written with escapes where
 * a byte could not be seen or would be lost. On the way in, the text is taken line by line, and a
 * Reader carries the current entry and the lines already seen from one line to the next. The first
 * error ends the import without any records, so a caller gets the whole menu or none of it.
 */
#include "store/menu_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

#include "platform/terminal/cp437.h"
#include "platform/terminal/utf8.h"

namespace {

constexpr int FIELD_COUNT = MENU_FIELD_COUNT;
// In the order of MENU_FIELDS: one index picks the key here and the field there, so the lists must
// change together.
constexpr const char* KEYS[FIELD_COUNT] = {"name", "command", "directory"};
// Each ends in a single blank, which MenuTextOfRecords takes off again when the value is empty.
// The blanks before the equals sign are for the eye; the reader trims them from the key.
constexpr const char* ALIGNED_KEYS[FIELD_COUNT] = {"name      = ", "command   = ", "directory = "};
constexpr uint8_t ESC = 27;

// Both lines begin with #, so an import passes over them as comments.
constexpr char HEADER[] =
    "# ZEL-MENU entries: the text form of MENU.ZEL, read back by menu --import.\n"
    "# Entries not listed are blank. {1B} is the byte 1B (hex), {{ is {.\n";

// Refusals of the text as a whole.
constexpr char NO_ENTRY[] =
    "no entry header [n] in the text, so nothing to import (a text of \"[1]\" alone blanks the menu)";
constexpr char TOO_LONG[] = "longer than 1 MiB, which no menu's text comes near (50 entries take about 50 KB)";
constexpr char BYTE_ORDER_MARK[] = "the text begins with a UTF-8 byte-order mark (EF BB BF); save it without one";

// Tests for empty fields, not for fields of blanks, so the padding must be gone already, as it is
// after RecordsOfFile.
bool IsBlank(const MenuEntry& entry) { return entry.Name.empty() && entry.Command.empty() && entry.Directory.empty(); }

// Two digits even for small bytes, 7 giving "07", because ValueOfText accepts no escape with
// fewer.
std::string Hex(uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", byte);
    return text;
}

std::string CodePoint(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// Bytes the screen shows as nothing or as a symbol that stands for a control
// code: written as escapes, so that a reader sees what is there.
bool Unprintable(uint8_t byte) { return byte < 32 || byte == 127 || byte == 255; }

// Works byte by byte; the field " a{" becomes "{20}a{{". A blank inside the value stays a plain
// blank, and only the first and last byte are escaped as edge blanks. With "a" and two blanks
// after it, the text ends in a plain blank and then {20}, which shields it from trimming.
std::string TextOfValue(const std::string& value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        const uint8_t byte = static_cast<uint8_t>(value[i]);
        // Editors and the reader drop blanks at a line's ends; these are the field's own.
        const bool edgeBlank = byte == ' ' && (i == 0 || i + 1 == value.size());
        if (byte == '{') {
            text += "{{";
        } else if (Unprintable(byte) || edgeBlank) {
            text += "{" + Hex(byte) + "}";
        } else {
            text += Cp437Utf8(byte);
        }
    }
    return text;
}

// Every character of `bytes`, or false when they are not strict UTF-8 whole.
bool DecodeUtf8(std::string_view bytes, std::u32string& out) {
    out.clear();
    for (size_t i = 0; i < bytes.size();) {
        const Utf8Character next = DecodeUtf8Character(bytes.substr(i));
        // What was decoded before the bad byte stays in `out`, so the characters count only when
        // the result is true.
        if (next.kind != Utf8Kind::Character) return false;
        out += next.character;
        i += next.length;
    }
    return true;
}

// The control code whose screen picture a character is (U+2190 for ESC).
std::optional<uint8_t> ControlCodeOfPicture(char32_t c) {
    // Built on the first call and kept for later ones. The keys are the characters Cp437Utf8 gives
    // for codes 1 to 31 and 127; code 0 is left out.
    static const std::map<char32_t, uint8_t> pictures = [] {
        std::map<char32_t, uint8_t> built;
        std::u32string points;
        for (int code = 1; code < 128; ++code) {
            if (code >= 32 && code < 127) continue;
            if (DecodeUtf8(Cp437Utf8(static_cast<uint8_t>(code)), points) && points.size() == 1)
                built.emplace(points[0], static_cast<uint8_t>(code));
        }
        return built;
    }();
    const auto found = pictures.find(c);
    if (found == pictures.end()) return std::nullopt;
    return found->second;
}

// Both cases are taken, so {1b} reads as {1B}. -1 marks anything that is no hex digit.
int HexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    return -1;
}

// After an error, `bytes` still holds what came before it, so `error` has to be looked at first.
struct DecodedValue {
    std::string bytes;
    std::string error;  // empty when good
};

// Reads from left to right and uses up each escape whole: "{{41}" gives the four bytes "{41}" and
// not an "A", as the doubled brace is gone before the digits are reached. A closing brace on its
// own stands for itself.
DecodedValue ValueOfText(const std::u32string& text) {
    DecodedValue value;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == '{') {
            if (i + 1 < text.size() && text[i + 1] == '{') {
                value.bytes += '{';
                ++i;
            } else if (i + 3 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0 &&
                       text[i + 3] == '}') {
                // For {1B} this is 1 * 16 + 11 = 27. Any value from 00 to FF can be given this
                // way, control codes included.
                value.bytes += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
                i += 3;
            } else {
                value.error = "broken escape: a byte is {HH}, two hex digits, and { itself is {{";
                return value;
            }
        } else if (c < 32 || c == 127) {
            // Tabs at the ends were trimmed by the caller, so one found here stands inside the
            // value. The character is below 128, so the cast loses nothing.
            const std::string escape = "{" + Hex(static_cast<uint8_t>(c)) + "}";
            value.error = "control character " + CodePoint(c) + " in the text: write it as " + escape;
            return value;
        } else if (c < 127) {
            value.bytes += static_cast<char>(c);
        } else if (const std::optional<uint8_t> code = Cp437FromUnicode(c)) {
            value.bytes += static_cast<char>(*code);
        } else if (const std::optional<uint8_t> control = ControlCodeOfPicture(c)) {
            // Typing the picture gives no control code either; the escape says what is meant.
            value.error = CodePoint(c) + " is only the screen's picture of control code " + Hex(*control) +
                          ": write {" + Hex(*control) + "} for that byte";
            return value;
        } else {
            value.error = CodePoint(c) + " is not a character of code page 437";
            return value;
        }
    }
    return value;
}

// The result is a view into the caller's text and lasts no longer than that text. A line of blanks
// and tabs alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A word of the text for a message: never anything the terminal would act on.
std::string Shown(std::string_view word) {
    std::string shown;
    for (char c : word.substr(0, 24)) shown += c > ' ' && c < 127 ? std::string(1, c) : "?";
    if (word.size() > 24) shown += "...";
    return shown;
}

// Entry n lies at index n - 1 in all three arrays. entryLine and keyLine hold the line where a
// header or key was first seen; lines count from 1, so 0 means not yet. Fields that no line sets
// stay empty.
struct Reader {
    MenuRecords records{};
    std::array<int, MENU_CAPACITY> entryLine{};
    std::array<std::array<int, FIELD_COUNT>, MENU_CAPACITY> keyLine{};
    int entry = 0;  // the entry of the last header; 0 before the first
    std::vector<TextProblem> warnings;
};

// An error for the line, or empty.
std::string ReadHeader(Reader& reader, std::string_view line, int lineNumber) {
    // For a lone "[" the count size() - 2 wraps round to a huge number, which substr clips,
    // leaving `inner` empty and so refused. The last character is cut off unseen here; the next
    // check makes sure that it was a bracket.
    const std::string_view inner = Trimmed(line.substr(1, line.size() - 2));
    const bool digits = !inner.empty() && inner.find_first_not_of("0123456789") == std::string_view::npos;
    if (line.back() != ']' || !digits) return "an entry header is [n], with n from 1 to 50";
    // Leading zeros are dropped: "007" becomes "7", while "000" becomes empty and is refused as
    // outside the range.
    const std::string_view number = inner.substr(std::min(inner.find_first_not_of('0'), inner.size()));
    // The length is tested before std::stoi runs, so a long row of digits cannot make it throw.
    if (number.empty() || number.size() > 2 || std::stoi(std::string(number)) > MENU_CAPACITY)
        return "entry number " + Shown(inner) + " is outside 1 to 50";
    const int entry = std::stoi(std::string(number));
    if (reader.entryLine[entry - 1] != 0)
        return "entry " + std::to_string(entry) + " is given twice (first on line " +
               std::to_string(reader.entryLine[entry - 1]) + ")";
    reader.entryLine[entry - 1] = lineNumber;
    reader.entry = entry;
    return "";
}

std::string ReadSetting(Reader& reader, std::string_view line, int lineNumber) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return "expected an entry header [n], a line key = value, a comment or a blank line";
    // Split at the first equals sign, so a value may hold more of them: "command = SET A=B" gives
    // "SET A=B". The key must match in lower case.
    const std::string_view key = Trimmed(line.substr(0, equals));
    int index = 0;
    while (index < FIELD_COUNT && key != KEYS[index]) ++index;
    if (index == FIELD_COUNT) return "unknown key \"" + Shown(key) + "\" (the keys are name, command and directory)";
    if (reader.entry == 0) return std::string(KEYS[index]) + " before the first entry header [n]";
    // A reference into keyLine, so setting it below marks the key as given for this entry.
    int& seen = reader.keyLine[reader.entry - 1][index];
    if (seen != 0)
        return std::string(KEYS[index]) + " of entry " + std::to_string(reader.entry) +
               " is given twice (first on line " + std::to_string(seen) + ")";
    seen = lineNumber;
    std::u32string text;
    // The result can be ignored: ImportMenuText has already decoded the whole line, and cutting at
    // "=" and trimming blanks and tabs, all of them ASCII, splits no character.
    DecodeUtf8(Trimmed(line.substr(equals + 1)), text);
    DecodedValue value = ValueOfText(text);
    if (!value.error.empty()) return value.error;
    // Measured after decoding, so {1B} counts as one byte. Without this check RecordOf would
    // silently cut the value to 80 bytes.
    if (value.bytes.size() > static_cast<size_t>(MENU_FIELD_SIZE))
        return std::string("the ") + KEYS[index] + " of entry " + std::to_string(reader.entry) + " is " +
               std::to_string(value.bytes.size()) + " bytes long; a field holds 80";
    // Index 0 is the name. An escape character there only adds a warning, and the value is still
    // stored.
    if (index == 0 && value.bytes.find(static_cast<char>(ESC)) != std::string::npos)
        reader.warnings.push_back({lineNumber, "the name of entry " + std::to_string(reader.entry) +
                                                   " holds an escape character ({1B}): an escape sequence in a name "
                                                   "can end every start of the menu with its fatal message"});
    reader.records[reader.entry - 1].*MENU_FIELDS[index] = std::move(value.bytes);
    return "";
}

// The records of a menu file's bytes. Bytes past the end of a short file are
// not there, so they count as the padding the editor would have written.
MenuRecords RecordsOfFile(std::string_view fileBytes) {
    MenuRecords records;
    for (int n = 0; n < MENU_CAPACITY; ++n) {
        for (int index = 0; index < FIELD_COUNT; ++index) {
            const size_t start =
                static_cast<size_t>(n) * MENU_RECORD_SIZE + static_cast<size_t>(index) * MENU_FIELD_SIZE;
            // substr throws when it starts past the end, hence the test; a field the file ends
            // within gives the bytes that are there. The directory of record 2 starts at 240 + 160
            // = 400.
            std::string value(start < fileBytes.size() ? fileBytes.substr(start, MENU_FIELD_SIZE) : "");
            // In a field of blanks alone nothing is found, and npos + 1 is 0, so the whole value
            // goes. Leading blanks stay, unlike in LoadMenu.
            value.erase(value.find_last_not_of(' ') + 1);
            records[n].*MENU_FIELDS[index] = std::move(value);
        }
    }
    return records;
}

}  // namespace

std::string MenuTextOfRecords(const MenuRecords& records) {
    std::string text = HEADER;
    // A blank menu keeps entry 1, blank: a text with no entry is refused.
    const bool allBlank = std::all_of(records.begin(), records.end(), IsBlank);
    for (int n = 0; n < MENU_CAPACITY; ++n) {
        // Leaving out an entry loses nothing, as an import gives blank records for entries not
        // listed.
        if (IsBlank(records[n]) && !(allBlank && n == 0)) continue;
        text += "\n[" + std::to_string(n + 1) + "]\n";
        for (int index = 0; index < FIELD_COUNT; ++index) {
            const std::string value = TextOfValue(records[n].*MENU_FIELDS[index]);
            std::string line = ALIGNED_KEYS[index] + value;
            // No blank at the end of a line: an empty value leaves "key =".
            if (value.empty()) line.pop_back();
            text += line + "\n";
        }
    }
    return text;
}

std::string ExportMenuText(std::string_view fileBytes) { return MenuTextOfRecords(RecordsOfFile(fileBytes)); }

ImportedMenu ImportMenuText(std::string_view text) {
    const auto refused = [](int line, std::string reason) {
        return ImportedMenu{std::nullopt, TextProblem{line, std::move(reason)}, {}};
    };
    if (text.size() > MENU_TEXT_LIMIT) return refused(0, TOO_LONG);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return refused(1, BYTE_ORDER_MARK);
    Reader reader;
    int lineNumber = 0;
    std::u32string points;
    for (size_t start = 0; start < text.size();) {
        ++lineNumber;
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Steps over the newline. A last line without one puts `start` past the end, which ends
        // the loop, and a final newline adds no empty line to the count.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string error;
        // Comes before comments are skipped, so a bad byte in a comment refuses the text too.
        if (!DecodeUtf8(line, points)) {
            error = "invalid UTF-8";
        } else {
            line = Trimmed(line);
            if (line.empty() || line.front() == '#') continue;
            error = line.front() == '[' ? ReadHeader(reader, line, lineNumber) : ReadSetting(reader, line, lineNumber);
        }
        if (!error.empty()) return refused(lineNumber, error);
    }
    // Reached by an empty text or one of comments and blank lines, which would otherwise blank the
    // whole menu.
    if (reader.entry == 0) return refused(0, NO_ENTRY);
    return ImportedMenu{reader.records, std::nullopt, std::move(reader.warnings)};
}
