/*
 * Replaces colour sequences in a byte stream with ones that spell out the resulting colours in
 * full, and copies the other bytes through. Rewrite parses each parameter list, Apply folds it
 * into the pen fields, and Shown builds the replacement from them. The fields outlive the call, so
 * one object has to be given a terminal's output in order.
 */
#include "linux_console.h"

#include <cctype>

void LinuxConsoleSgr::Apply(const std::vector<int>& parameters) {
    for (size_t i = 0; i < parameters.size(); ++i) {
        const int p = parameters[i];
        if (p == 0) {
            *this = LinuxConsoleSgr{};
        } else if (p == 1) {
            bold_ = true;
        } else if (p == 2 || p == 22) {
            bold_ = false;  // half-bright is not bold either
        } else if (p == 5) {
            blink_ = true;
        } else if (p == 25) {
            blink_ = false;
        } else if (p == 7) {
            reverse_ = true;
        } else if (p == 27) {
            reverse_ = false;
        } else if (p >= 30 && p <= 37) {
            foreground_ = p - 30;
        } else if (p == 39) {
            foreground_ = -1;
        } else if (p >= 40 && p <= 47) {
            background_ = p - 40;
        } else if (p == 49) {
            background_ = -1;
        } else if (p >= 90 && p <= 97) {
            // The 30-37 branch leaves this flag set, so 93 followed by 33 still ends as colour 3
            // with bold.
            bold_ = true;
            foreground_ = p - 90;
        } else if (p >= 100 && p <= 107) {
            background_ = p - 100;
        } else if ((p == 38 || p == 48) && i + 1 < parameters.size()) {
            // Indexed and 24-bit colours: never sent to the console, skipped whole.
            i += parameters[i + 1] == 5 ? 2 : parameters[i + 1] == 2 ? 4 : 1;
        }
    }
}

std::string LinuxConsoleSgr::Shown() const {
    // The leading 0 clears whatever the terminal held, so the fields alone decide the result:
    // colour 3 with bold on background 4 gives 0;38;5;11;48;5;4.
    std::string sgr = "\x1b[0";
    // The default foreground has no index to add 8 to, so bold goes out as its own parameter.
    if (foreground_ < 0) sgr += bold_ ? ";39;1" : ";39";
    else sgr += ";38;5;" + std::to_string(foreground_ + (bold_ ? 8 : 0));
    sgr += background_ < 0 ? ";49" : ";48;5;" + std::to_string(background_);
    if (blink_) sgr += ";5";
    if (reverse_) sgr += ";7";
    return sgr + "m";
}

std::string LinuxConsoleSgr::Rewrite(std::string_view bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\x1b' || i + 1 >= bytes.size() || bytes[i + 1] != '[') {
            out += bytes[i];
            continue;
        }
        size_t end = i + 2;
        while (end < bytes.size() && (isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';' || bytes[end] == '?')) ++end;
        if (end >= bytes.size()) {
            out += bytes.substr(i);
            break;
        }
        const std::string_view parameters = bytes.substr(i + 2, end - i - 2);
        if (bytes[end] != 'm' || parameters.find('?') != std::string_view::npos) {
            out += bytes.substr(i, end + 1 - i);
        } else {
            // A missing parameter counts as 0.
            std::vector<int> values;
            size_t start = 0;
            // An empty list still runs once and yields a single 0, so a bare ESC [ m resets the
            // pen.
            for (;;) {
                const size_t semicolon = parameters.find(';', start);
                const std::string_view value = parameters.substr(start, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - start);
                values.push_back(value.empty() ? 0 : std::stoi(std::string(value)));
                if (semicolon == std::string_view::npos) break;
                start = semicolon + 1;
            }
            Apply(values);
            out += Shown();
        }
        // end is on the final byte, and the loop's increment steps past it.
        i = end;
    }
    return out;
}
