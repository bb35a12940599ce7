/* The floor of a full-screen program on a terminal, for bench/whole_program.py:
 * it sets raw mode, writes its first screen, answers each read of the keyboard
 * with the next answer, and waits; nothing is worked out while it runs. The
 * files are read before the terminal is touched; "-" is an empty one.
 *
 *     floor_terminal [SCREEN [ANSWER...]]
 *
 * An answer BEFORE+AFTER is the run of a command: BEFORE written, the terminal
 * handed back in the modes it was found in, /bin/true run on it and waited
 * for, raw mode again and AFTER written. With no file it only sets raw mode
 * and waits: the floor of idling. It ends when the terminal hangs up, or on
 * SIGTERM. C and POSIX alone, so that its start and its memory are those of
 * the smallest program that can do this. */
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char **environ;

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

/* The bytes before a run and after it; after.data is NULL where none runs. */
struct answer {
    struct bytes before, after;
    int runs;
};

static struct answer read_answer(char *argument) {
    struct answer answer = {{NULL, 0}, {NULL, 0}, 0};
    char *plus = strchr(argument, '+');
    if (plus != NULL) {
        *plus = '\0';
        answer.after = read_file(plus + 1);
        answer.runs = 1;
    }
    answer.before = read_file(argument);
    return answer;
}

static void run_true(const struct termios *found, const struct termios *raw) {
    tcsetattr(STDIN_FILENO, TCSANOW, found);
    char *command[] = {"/bin/true", NULL};
    pid_t child;
    if (posix_spawn(&child, command[0], NULL, NULL, command, environ) == 0) waitpid(child, NULL, 0);
    tcsetattr(STDIN_FILENO, TCSANOW, raw);
}

int main(int argc, char **argv) {
    struct answer *answers = calloc((size_t)(argc > 1 ? argc - 1 : 1), sizeof *answers);
    if (answers == NULL) return 2;
    for (int i = 1; i < argc; ++i) answers[i - 1] = read_answer(argv[i]);

    struct termios found = {0}, raw = {0};
    if (tcgetattr(STDIN_FILENO, &found) == 0) {
        raw = found;
        cfmakeraw(&raw);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    if (argc > 1) write_all(answers[0].before);
    char key[4096];
    for (int next = 2;; ++next) {
        if (read(STDIN_FILENO, key, sizeof key) <= 0) return 0;
        if (next >= argc) continue;
        write_all(answers[next - 1].before);
        if (answers[next - 1].runs) {
            run_true(&found, &raw);
            write_all(answers[next - 1].after);
        }
    }
}
