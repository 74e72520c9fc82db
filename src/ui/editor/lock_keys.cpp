#include "ui/editor/lock_keys.h"

#include <QGuiApplication>

#ifdef TESSORA_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace tessora {

LockKeyState ReadLockKeys() {
    LockKeyState state;
#ifdef TESSORA_HAVE_X11
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr)
        return state;
    // The indicators by their XKB names; a keyboard without one (no kana lock) leaves it off.
    const auto on = [display](const char* name) {
        const Atom atom = XInternAtom(display, name, True);
        Bool lit = False;
        return atom != 0 && XkbGetNamedIndicator(display, atom, nullptr, &lit, nullptr, nullptr) &&
               lit;
    };
    state.kana = on("Kana");
    state.caps = on("Caps Lock");
    state.num = on("Num Lock");
    state.scroll = on("Scroll Lock");
#endif
    return state;
}

}  // namespace tessora
