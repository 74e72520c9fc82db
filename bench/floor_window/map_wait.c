/* Starts a program and reports how long it took until its first top-level window was mapped,
 * as the X server sees it (MapNotify on the root window), and the program's peak memory then.
 * map_wait [-k] [-s SETTLE_MS] PROGRAM ARGS...
 *   prints "<milliseconds> <peak kB>" on stdout and ends the program; with -k the program
 *   keeps running and its pid is printed third. SETTLE_MS (default 0) waits
 *   that long after the map before reading the peak memory. Exit status 1 on failure. */
#define _DEFAULT_SOURCE
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static long peak_kb(pid_t pid) {
    char path[64], line[256];
    long kb = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "VmHWM:", 6) == 0) kb = strtol(line + 6, NULL, 10);
    fclose(f);
    return kb;
}

int main(int argc, char** argv) {
    int kill_after = 1, settle = 0, i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (strcmp(argv[i], "-k") == 0) kill_after = 0;
        else if (strcmp(argv[i], "-s") == 0 && i + 1 < argc) settle = atoi(argv[++i]);
    }
    if (i >= argc) return 1;
    Display* d = XOpenDisplay(NULL);
    if (!d) return 1;
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    double start = now_ms();
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[i], argv + i);
        _exit(127);
    }
    double mapped = -1;
    while (mapped < 0) {
        while (XPending(d) == 0) {
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) return 1;
            if (now_ms() - start > 60000) return 1;
            usleep(200);
        }
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == MapNotify && !ev.xmap.override_redirect) mapped = now_ms() - start;
    }
    if (settle > 0) usleep((useconds_t)settle * 1000);
    long kb = peak_kb(pid);
    if (kill_after) {
        kill(pid, SIGTERM);
        waitpid(pid, NULL, 0);
        printf("%.1f %ld\n", mapped, kb);
    } else {
        printf("%.1f %ld %d\n", mapped, kb, (int)pid);
    }
    return 0;
}
