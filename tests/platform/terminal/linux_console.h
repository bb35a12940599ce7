// The Linux console's colour rules, as a rewrite of the bytes fed to libvterm:
// each SGR sequence becomes one with which libvterm shows what the console
// would. There, 90-97 set bold with colour 0-7, and bold stays, through later
// 30-37, until SGR 0 or 22, showing as the bright colour; 100-107 are the
// normal backgrounds 40-47 (no bright background).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class LinuxConsoleSgr {
public:
    std::string Rewrite(std::string_view bytes);

private:
    void Apply(const std::vector<int>& parameters);
    std::string Shown() const;

    int foreground_ = -1;  // ANSI 0..7, -1 the default
    int background_ = -1;
    bool bold_ = false;
    bool blink_ = false;
    bool reverse_ = false;
};
