/* The floor of a full-screen program on a terminal, for bench/whole_program.py:
 * it sets raw mode, writes its first screen, answers each read of the keyboard
 * with the next answer, and waits; nothing is worked out while it runs. The
 * files are read before the terminal is touched; "-" is an empty one.
 *
 *     floor_terminal [SCREEN [ANSWER...]]
 *
 * With no file it only sets raw mode and waits: the floor of idling. It ends
 * when the terminal hangs up, or on SIGTERM. C and POSIX alone, so that its
 * start and its memory are those of the smallest program that can do this. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

struct bytes {
    char *data;
    size_t size;
};

static struct bytes read_file(const char *path) {
    struct bytes file = {NULL, 0};
    if (strcmp(path, "-") == 0) return file;
    int fd = open(path, O_RDONLY);
    if (fd < 0) {
        perror(path);
        exit(2);
    }
    size_t room = 0;
    for (;;) {
        if (file.size == room) {
            room = room ? 2 * room : 4096;
            file.data = realloc(file.data, room);
            if (file.data == NULL) exit(2);
        }
        ssize_t n = read(fd, file.data + file.size, room - file.size);
        if (n < 0) {
            perror(path);
            exit(2);
        }
        if (n == 0) break;
        file.size += (size_t)n;
    }
    close(fd);
    return file;
}

static void write_all(struct bytes out) {
    size_t done = 0;
    while (done < out.size) {
        ssize_t n = write(STDOUT_FILENO, out.data + done, out.size - done);
        if (n <= 0) exit(0);
        done += (size_t)n;
    }
}

int main(int argc, char **argv) {
    struct bytes *files = calloc((size_t)(argc > 1 ? argc - 1 : 1), sizeof *files);
    if (files == NULL) return 2;
    for (int i = 1; i < argc; ++i) files[i - 1] = read_file(argv[i]);

    struct termios settings;
    if (tcgetattr(STDIN_FILENO, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    }
    if (argc > 1) write_all(files[0]);
    char key[4096];
    for (int next = 2;; ++next) {
        if (read(STDIN_FILENO, key, sizeof key) <= 0) return 0;
        if (next < argc) write_all(files[next - 1]);
    }
}
