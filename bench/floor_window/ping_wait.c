/* Waits until a program has handled every X event sent to it so far: sends _NET_WM_PING to its
 * window and waits for the answer, twice. Qt answers a ping while it reads its X events and
 * hands key presses on to the widgets only afterwards, so the second answer comes after the
 * program has dealt with the keys that arrived before the first ping.
 * ping_wait WINDOW_ID   (decimal or 0x hex); exit status 1 when no answer comes within 10 s. */
#define _DEFAULT_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static int ping(Display* d, Window w, Atom protocols, Atom ping_atom, long stamp) {
    XEvent ev = {0};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = protocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)ping_atom;
    ev.xclient.data.l[1] = stamp;
    ev.xclient.data.l[2] = (long)w;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
    double start = now_ms();
    for (;;) {
        while (XPending(d) == 0) {
            if (now_ms() - start > 10000) return 0;
            usleep(100);
        }
        XEvent reply;
        XNextEvent(d, &reply);
        if (reply.type == ClientMessage && reply.xclient.message_type == protocols &&
            (Atom)reply.xclient.data.l[0] == ping_atom && reply.xclient.data.l[1] == stamp)
            return 1;
    }
}

int main(int argc, char** argv) {
    if (argc != 2) return 1;
    Window w = (Window)strtoul(argv[1], NULL, 0);
    Display* d = XOpenDisplay(NULL);
    if (!d || w == 0) return 1;
    /* Qt sends its answer to the root window for StructureNotify and SubstructureRedirect. */
    XSelectInput(d, DefaultRootWindow(d), StructureNotifyMask);
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom ping_atom = XInternAtom(d, "_NET_WM_PING", False);
    for (long stamp = 1; stamp <= 2; ++stamp)
        if (!ping(d, w, protocols, ping_atom, stamp)) return 1;
    return 0;
}
