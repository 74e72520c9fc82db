#pragma once
/// The tool-bar button images: 16 x 15 pictures of our own drawing, one per command.

#include <QIcon>
#include <QPixmap>

namespace tessora {

/// Our own 16 x 15 picture for a tool-bar command; a null pixmap for an ID without one.
QPixmap DrawToolImage(int id);

/// The icon for a tool-bar command (DrawToolImage); a null icon for an ID without a picture.
QIcon ToolIcon(int id);

}  // namespace tessora
