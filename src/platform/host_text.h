// Text in the host's own files, by the path as the user gave it (not a DOS
// path on the drives), or a standard stream for "-": what --export and
// --import name, and the options file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The whole of a file, or of standard input for "-", when it holds at most
// `limit` bytes; of a longer one the first limit + 1, so that the caller
// knows without reading on (an endless input never ends). Throws Failure.
std::string ReadHostText(const std::string& path, size_t limit);
// The same for a file that is often missing: none then, and nothing thrown
// (a first exception costs the always-waiting menu its unwinder's memory).
std::optional<std::string> ReadHostTextIfThere(const std::string& path, size_t limit);
// Replaces a file's content (creating it), or writes standard output for "-";
// throws Failure when not every byte got there.
void WriteHostText(const std::string& path, std::string_view text);
// Both name one existing file (through links, hard or symbolic).
bool SameHostFile(const std::string& one, const std::string& other);
// Best effort: a message that cannot be written has nowhere else to go.
void WriteStandardError(std::string_view text);
