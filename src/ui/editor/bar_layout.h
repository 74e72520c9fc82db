#pragma once
/// The frame's layout as stored under Position, read and written without a frame: the frame
/// rectangle, and for the main, PGP and mail bars their rectangle, whether each floats, its
/// Style (alignment bits of the docked side) and Visible; the header bar's Visible.
///
/// Rules: the bars' values are read and written only when SavePosition is nonzero; the header
/// bar's Visible is read whatever SavePosition says (and written with the others). A bar is
/// shown exactly when its Visible is 268435456. An empty stored rectangle keeps the default
/// placement.

#include <QRect>
#include <Qt>

#include <array>
#include <cstddef>
#include <vector>

namespace tessora {

class CSettingsKey;

/// One tool bar's stored place.
struct StoredBar {
    bool floating = false;
    unsigned style = 0;  ///< CBRS_ALIGN_* of the docked side, CBRS_TOOLTIPS, CBRS_FLYBY
    QRect rect;          ///< screen coordinates
    bool visible = true;
};

struct BarLayout {
    /// SavePosition as stored: without it the bars keep their default places.
    bool savePosition = false;
    /// The frame's rectangle; empty for the default placement.
    QRect frame;
    /// Main, PGP and mail bar, in that order (the order of kPositionBarKeys).
    std::array<StoredBar, 3> bars;
    bool headerVisible = true;
};

/// Reads the layout under Position of `product` (nothing is created). Without SavePosition
/// only `savePosition` and `headerVisible` are read; the rest keeps its defaults.
BarLayout ReadBarLayout(const CSettingsKey& product);

/// Writes `layout` under Position of `product` when the stored SavePosition is nonzero (its
/// own `savePosition` is not looked at); otherwise writes nothing and returns false.
bool WriteBarLayout(const CSettingsKey& product, const BarLayout& layout);

/// The alignment bit of a dock side.
unsigned AreaStyle(Qt::ToolBarArea area);
/// The dock side the stored style names, in the order top, bottom, left, right; with none of
/// the bits the first side of `allowed`.
Qt::ToolBarArea AreaFromStyle(unsigned style, Qt::ToolBarAreas allowed);

/// One step of putting the bars back: which bar (index into BarLayout::bars), on which side,
/// and whether a new row starts before it on that side.
struct BarRestoreStep {
    std::size_t bar = 0;
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    bool newRow = false;
};

/// The order the stored bars go back in: bars on the same horizontal side in the order of
/// their stored places (top, then left), a new row where the stored rows differ by more than 4
/// pixels; floating bars keep their turn and start no row. `allowed` are the sides each bar
/// may dock on.
std::vector<BarRestoreStep> PlanBarRestore(const BarLayout& layout,
                                           const std::array<Qt::ToolBarAreas, 3>& allowed);

}  // namespace tessora
