#pragma once
/// The six 16 x 16 pictures of the address trees (selection dialog, address book editor),
/// drawn in code. White is the mask colour: every white pixel is transparent.

#include <QIcon>
#include <QImage>
#include <QList>

namespace tessora {

/// Indices into the list TreeImages() returns, in the stored order.
enum TreeImage : int {
    kTreeImageClosedBook = 0,    ///< the root, collapsed
    kTreeImageOpenBook = 1,      ///< the root, expanded
    kTreeImageClosedBinder = 2,  ///< a group, collapsed
    kTreeImageOpenBinder = 3,    ///< a group, expanded
    kTreeImageSheet = 4,         ///< an address
    kTreeImageRule = 5,          ///< a separator line (address book editor)
    kTreeImageCount = 6
};

/// The six pictures as opaque images on white, before the mask is applied.
QList<QImage> TreeImageBitmaps();

/// The six pictures as icons with white made transparent. The list is built once and shared.
const QList<QIcon>& TreeImages();

/// The icon for `index`; an empty icon for an index outside 0..5.
QIcon TreeImageIcon(int index);

/// The picture shown after a node expands (true) or collapses (false), following the rule of
/// the trees: the root's book opens and closes (0 <-> 1); any other picture becomes the open
/// (3) or closed (2) binder.
int TreeImageAfterToggle(int index, bool expanded);

}  // namespace tessora
