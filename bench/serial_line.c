/* A serial line under a pseudo-terminal, for bench/whole_program.py. Loaded
 * into a program with LD_PRELOAD, it lets what the program writes to its
 * terminal leave at the terminal's output speed (10 bits a byte, a start and a
 * stop bit around the eight), and answers TIOCOUTQ with the bytes that have
 * not left yet, as a serial port's driver does. A pseudo-terminal takes
 * everything at once and tells 0; the measurer reads at once too, and lets the
 * bytes reach its terminal at the same speed. It stays in the environment, so
 * that it reaches the program through setsid; a command the program starts
 * keeps a queue of its own. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static dev_t line;                /* the terminal, as the program found it at its start */
static double bytes_per_second;   /* 0: no line known, everything as it is */
static double queued, queued_at;  /* bytes not yet sent, at that time */

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int bits_per_second(speed_t speed) {
    static const struct {
        speed_t code;
        int bits;
    } speeds[] = {{B300, 300},     {B1200, 1200},   {B2400, 2400},   {B4800, 4800},   {B9600, 9600},
                  {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
    for (size_t i = 0; i < sizeof speeds / sizeof speeds[0]; ++i)
        if (speeds[i].code == speed) return speeds[i].bits;
    return 0;
}

__attribute__((constructor)) static void find_line(void) {
    struct stat terminal;
    struct termios settings;
    if (fstat(STDOUT_FILENO, &terminal) != 0 || !S_ISCHR(terminal.st_mode) ||
        tcgetattr(STDOUT_FILENO, &settings) != 0)
        return;
    line = terminal.st_rdev;
    bytes_per_second = bits_per_second(cfgetospeed(&settings)) / 10.0;
}

static int on_the_line(int fd) {
    struct stat file;
    return bytes_per_second > 0 && fstat(fd, &file) == 0 && S_ISCHR(file.st_mode) && file.st_rdev == line;
}

/* What is still queued now: the line has sent at its speed since the last look. */
static double drained(void) {
    double t = now();
    queued -= (t - queued_at) * bytes_per_second;
    if (queued < 0) queued = 0;
    queued_at = t;
    return queued;
}

ssize_t write(int fd, const void *data, size_t size) {
    static ssize_t (*real_write)(int, const void *, size_t);
    if (real_write == NULL) real_write = (ssize_t(*)(int, const void *, size_t))dlsym(RTLD_NEXT, "write");
    ssize_t written = real_write(fd, data, size);
    if (written > 0 && on_the_line(fd)) queued = drained() + (double)written;
    return written;
}

int ioctl(int fd, unsigned long request, ...) {
    static int (*real_ioctl)(int, unsigned long, ...);
    if (real_ioctl == NULL) real_ioctl = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    va_list arguments;
    va_start(arguments, request);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    if (request == TIOCOUTQ && on_the_line(fd)) {
        double left = drained();
        *(int *)argument = (int)left + (left > (int)left);
        return 0;
    }
    return real_ioctl(fd, request, argument);
}
