#pragma once
/// The tool-bar button images: 16 x 15 pictures of our own drawing, one per command.

#include <QIcon>
#include <QPixmap>

namespace tessora {

/// Our own 16 x 15 picture for a tool-bar command; a null pixmap for an ID without one.
QPixmap DrawToolImage(int id);

/// The icon for a tool-bar command (DrawToolImage); a null icon for an ID without a picture.
QIcon ToolIcon(int id);

/// The program's icon: a letter with a red brush, at 16, 32, 48 and 128 pixels (the pictures of
/// data/icons, which the desktop's menus show).
QIcon AppIcon();

/// Makes AppIcon the application's window icon, once. Start-up calls it right after the main
/// window is mapped (reading the pictures costs about a millisecond); a box shown before that
/// calls it first, so every window has the icon.
void InstallAppIcon();

}  // namespace tessora
