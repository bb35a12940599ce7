// A child process on a fresh pseudo-terminal, for the tty and signal tests:
// its standard input and output are the pty's slave and its controlling
// terminal; the parent sees every byte sent and the child's end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

inline const std::string ACQUIRE = "\x1b[>4;1m\x1b[>1u\x1b[?25l";
// Every mode a command may leave on, back to the ordinary: the alternate screens
// first (leaving one may restore a saved origin mode or colours), then the
// scroll region, origin, insert, autowrap, cursor keys and keypad, mouse
// tracking and its encodings, focus reports, bracketed paste, the character
// sets, colours.
inline const std::string MODES_RESET =
    "\x1b[?1049l\x1b[?47l\x1b[r\x1b[?6l\x1b[4l\x1b[?7h\x1b[?1l\x1b>"
    "\x1b[?9l\x1b[?1000l\x1b[?1001l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l\x1b[?1016l"
    "\x1b[?1004l\x1b[?2004l\x1b(B\x1b)B\x0f\x1b[0m";
inline const std::string RELEASE = MODES_RESET + "\x1b[>4m\x1b[<u\x1b[?25h";

struct ChildEnd {
    int waitStatus = 0;
    std::string sent;    // everything the child wrote to the terminal
    std::string report;  // what the child and its children wrote to `reportPipe`

    bool Exited(int code) const { return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == code; }
    bool KilledBy(int signal) const { return WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == signal; }
};

inline int ptyMaster = -1;   // in the child: to type on its own terminal
inline int reportPipe = -1;  // in the child: to the parent, past the child's end

// Runs `body` in a child on a fresh pty; its return value is the exit status.
// The terminal starts reading what the child writes after `readerLateMs`.
inline ChildEnd RunOnPty(const std::function<int()>& body, int readerLateMs = 0) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) ADD_FAILURE() << "no pty";
    std::string slaveName = ptsname(master);
    int report[2];
    if (pipe(report) != 0) ADD_FAILURE() << "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        reportPipe = report[1];
        setsid();
        int slave = open(slaveName.c_str(), O_RDWR);  // the first tty opened becomes the controlling one
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(slave);
        ptyMaster = master;
        _exit(body());
    }
    ChildEnd end;
    char buffer[4096];
    if (readerLateMs > 0) poll(nullptr, 0, readerLateMs);
    for (;;) {
        struct pollfd in = {master, POLLIN, 0};
        if (poll(&in, 1, 10000) <= 0) break;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO: the child has closed the slave
        end.sent.append(buffer, static_cast<size_t>(n));
    }
    waitpid(child, &end.waitStatus, 0);
    close(master);
    close(report[1]);
    ssize_t n;
    while ((n = read(report[0], buffer, sizeof buffer)) > 0) end.report.append(buffer, static_cast<size_t>(n));
    close(report[0]);
    return end;
}

inline std::string Settings() {
    struct termios t = {};  // the kernel fills fewer control characters than glibc's struct holds
    tcgetattr(STDIN_FILENO, &t);
    return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

inline void Type(const char* text) { (void)!write(ptyMaster, text, std::strlen(text)); }

// Reports what `verdict` says once this process has ended, from a child that
// outlives it.
inline void ReportAfterTheEnd(const std::function<std::string()>& verdict) {
    int death[2];
    if (pipe(death) != 0) return;
    // The end of the session leader hangs up its terminal's process group: the
    // reporter must not take that for its own end.
    sigset_t hangUp, before;
    sigemptyset(&hangUp);
    sigaddset(&hangUp, SIGHUP);
    sigprocmask(SIG_BLOCK, &hangUp, &before);
    if (fork() == 0) {
        signal(SIGHUP, SIG_IGN);
        signal(SIGCONT, SIG_DFL);  // the hang-up comes with a continue
        sigprocmask(SIG_SETMASK, &before, nullptr);
        close(death[1]);
        char c;
        while (read(death[0], &c, 1) > 0) {
        }
        const std::string said = verdict();
        (void)!write(reportPipe, said.data(), said.size());
        _exit(0);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    close(death[0]);
}

// "same" or "changed": whether the settings are back as `found` after a signal ended this process.
inline void ReportSettingsAfterTheEnd(const std::string& found) {
    ReportAfterTheEnd([found] { return std::string(Settings() == found ? "same" : "changed"); });
}
