/* A slow line between a program and its pseudo-terminal, for bench/slow_line.py.
 *
 * A pseudo-terminal has no output queue: it takes every byte at once and its
 * TIOCOUTQ is always 0, so it cannot stand in for a serial console. Loaded
 * with LD_PRELOAD, this puts one in the program: what the program writes to
 * its standard output waits in a queue that a thread empties into the
 * terminal at SLOW_LINE_BYTES_PER_SECOND (default 960, a 9,600-baud line),
 * TIOCOUTQ on standard output tells how much still waits, and tcdrain and a
 * tcsetattr with TCSADRAIN wait until the queue is empty, as a serial
 * driver's do. (Programs it starts would get it too: the benchmark starts none.)
 *
 * The writes go through a pipe, so that a write from a signal handler is as
 * safe as the program's own.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

static int line[2] = {-1, -1};
static atomic_long queued;
static long bytesPerSecond = 960;

static ssize_t RawWrite(int fd, const void* data, size_t size) { return syscall(SYS_write, fd, data, size); }

static void SleepUntil(const struct timespec* when) {
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, when, NULL) == EINTR) {
    }
}

static void* Carry(void* unused) {
    (void)unused;
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    const long nsPerByte = 1000000000L / bytesPerSecond;
    unsigned char byte;
    for (;;) {
        ssize_t got = read(line[0], &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return NULL;
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec > next.tv_sec || (now.tv_sec == next.tv_sec && now.tv_nsec > next.tv_nsec)) next = now;
        next.tv_nsec += nsPerByte;
        if (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            next.tv_sec += 1;
        }
        SleepUntil(&next);  /* the byte is on the line until its time is up */
        while (RawWrite(STDOUT_FILENO, &byte, 1) < 0 && errno == EINTR) {
        }
        atomic_fetch_sub(&queued, 1);
    }
}

__attribute__((constructor)) static void StartTheLine(void) {
    const char* rate = getenv("SLOW_LINE_BYTES_PER_SECOND");
    if (rate != NULL && atol(rate) > 0) bytesPerSecond = atol(rate);
    if (pipe2(line, O_CLOEXEC) != 0) return;
    fcntl(line[1], F_SETPIPE_SZ, 1 << 20);
    pthread_t carrier;
    pthread_create(&carrier, NULL, Carry, NULL);
    pthread_detach(carrier);
}

ssize_t write(int fd, const void* data, size_t size) {
    if (fd != STDOUT_FILENO || line[1] < 0) return RawWrite(fd, data, size);
    atomic_fetch_add(&queued, (long)size);
    ssize_t done = RawWrite(line[1], data, size);
    if (done < (ssize_t)size) atomic_fetch_sub(&queued, (long)size - (done < 0 ? 0 : done));
    return done;
}

static void Drain(void) {
    const struct timespec tick = {0, 1000000};
    while (atomic_load(&queued) > 0) nanosleep(&tick, NULL);
}

int ioctl(int fd, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (fd == STDOUT_FILENO && request == TIOCOUTQ && line[1] >= 0) {
        *(int*)argument = (int)atomic_load(&queued);
        return 0;
    }
    return (int)syscall(SYS_ioctl, fd, request, argument);
}

int tcdrain(int fd) {
    if (fd == STDOUT_FILENO || isatty(fd)) Drain();
    return (int)syscall(SYS_ioctl, fd, TCSBRK, 1);
}

int tcsetattr(int fd, int when, const struct termios* settings) {
    static int (*next)(int, int, const struct termios*);
    if (next == NULL) next = (int (*)(int, int, const struct termios*))dlsym(RTLD_NEXT, "tcsetattr");
    if (when == TCSADRAIN) Drain();
    return next(fd, when, settings);
}
