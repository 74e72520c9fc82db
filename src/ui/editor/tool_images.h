#pragma once
/// The tool-bar button images: 16 x 15 pictures of our own drawing, one per command. The
/// desktop's icon theme is preferred where it has a matching icon; ours are the fallback.

#include <QIcon>
#include <QPixmap>

namespace tessora {

/// Our own 16 x 15 picture for a tool-bar command; a null pixmap for an ID without one.
QPixmap DrawToolImage(int id);

/// The icon for a tool-bar command: the theme's icon of the usual name when the desktop has one,
/// otherwise DrawToolImage.
QIcon ToolIcon(int id);

}  // namespace tessora
