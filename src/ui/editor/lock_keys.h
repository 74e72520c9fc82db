#pragma once
/// The state of the lock keys the status bar shows (kana, caps, num, scroll lock).

namespace tessora {

struct LockKeyState {
    bool kana = false;
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

/// Reads the keyboard's lock indicators from the display server. Where it cannot tell (no X11
/// display, such as the offscreen platform), every lock reads as off.
LockKeyState ReadLockKeys();

}  // namespace tessora
