#pragma once
// The program's own icon, for every window of the application.

#include <QIcon>

namespace tessora {

/// The program's icon: a letter with a red brush, at 16, 32, 48 and 128 pixels (the pictures of
/// data/icons, which the desktop's menus show).
QIcon AppIcon();

/// Makes AppIcon the application's window icon, once. Start-up calls it right after the main
/// window is mapped (reading the pictures costs about a millisecond); a box shown before that
/// calls it first, so every window has the icon.
void InstallAppIcon();

}  // namespace tessora
