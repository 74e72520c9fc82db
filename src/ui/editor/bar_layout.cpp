/*
 * Converts between the stored position settings and a BarLayout value, and turns such a value into
 * an ordered list of docking steps. Reading and writing share the rectangle convention of ReadRect
 * and WriteRect, which have to change together. PlanBarRestore works on the value alone, touching
 * neither settings nor widgets, and takes each bar's side from AreaFromStyle.
 */
#include "ui/editor/bar_layout.h"

#include <QPoint>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "ui/editor/command_ids.h"

namespace tessora {
namespace {

QRect ReadRect(const CSettingsKey& key) {
    const auto v = [&key](const DWordSetting& s) {
        // The cast to int restores negative coordinates: -8 is stored as 4294967288 and comes back
        // as -8.
        return static_cast<int>(key.GetDWord(s.name, s.def));
    };
    // Stored right and bottom edges lie one past the rectangle, while this QRect constructor takes
    // inclusive corners. Left 10 and right 110 give columns 10 to 109, a width of 100.
    return QRect(QPoint(v(kLeft), v(kTop)), QPoint(v(kRight) - 1, v(kBottom) - 1));
}

void WriteRect(CSettingsKey& key, const QRect& r) {
    key.SetDWord(kTop.name, static_cast<DWORD>(r.top()));
    // Top plus height yields the exclusive edge that ReadRect expects. Storing r.bottom() instead
    // would shrink the rectangle by a pixel on every save and load.
    key.SetDWord(kBottom.name, static_cast<DWORD>(r.top() + r.height()));
    key.SetDWord(kLeft.name, static_cast<DWORD>(r.left()));
    key.SetDWord(kRight.name, static_cast<DWORD>(r.left() + r.width()));
}

}  // namespace

unsigned AreaStyle(Qt::ToolBarArea area) {
    switch (area) {
        case Qt::BottomToolBarArea:
            return CBRS_ALIGN_BOTTOM;
        case Qt::LeftToolBarArea:
            return CBRS_ALIGN_LEFT;
        case Qt::RightToolBarArea:
            return CBRS_ALIGN_RIGHT;
        default:
            return CBRS_ALIGN_TOP;
    }
}

Qt::ToolBarArea AreaFromStyle(unsigned style, Qt::ToolBarAreas allowed) {
    // The first matching bit wins, so a style with both the top and left bits gives the top. The
    // allowed sides matter only when no alignment bit is set.
    if (style & CBRS_ALIGN_TOP)
        return Qt::TopToolBarArea;
    if (style & CBRS_ALIGN_BOTTOM)
        return Qt::BottomToolBarArea;
    if (style & CBRS_ALIGN_LEFT)
        return Qt::LeftToolBarArea;
    if (style & CBRS_ALIGN_RIGHT)
        return Qt::RightToolBarArea;
    for (Qt::ToolBarArea a :
         {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea})
        if (allowed & a)
            return a;
    // Reached when no bit is set and no side is allowed.
    return Qt::TopToolBarArea;
}

BarLayout ReadBarLayout(const CSettingsKey& product) {
    BarLayout layout;
    const CSettingsKey position = product.OpenSubKey(kPositionKey, false);
    layout.savePosition = position.GetDWord(kSavePosition.name, kSavePosition.def) != 0;
    if (layout.savePosition) {
        const QRect frame = ReadRect(position.OpenSubKey(kPositionMainKey, false));
        // Four zero edges make a rectangle of width and height 0, which is dropped here so that
        // the frame keeps its empty default.
        if (frame.width() > 0 && frame.height() > 0)
            layout.frame = frame;
        for (std::size_t i = 0; i < layout.bars.size(); ++i) {
            const CSettingsKey key = position.OpenSubKey(kPositionBarKeys[i], false);
            StoredBar& bar = layout.bars[i];
            bar.floating = key.GetDWord(kFloting.name, kFloting.def) != 0;
            bar.style = key.GetDWord(kStyle.name, kStyle.def);
            bar.rect = ReadRect(key);
            // An equality test rather than a bit test: a stored 1 counts as hidden.
            bar.visible = key.GetDWord(kVisible.name, kVisible.def) == kBarVisibleBit;
        }
    }
    const CSettingsKey head = position.OpenSubKey(kPositionHeadKey, false);
    layout.headerVisible = head.GetDWord(kVisible.name, kVisible.def) == kBarVisibleBit;
    return layout;
}

bool WriteBarLayout(const CSettingsKey& product, const BarLayout& layout) {
    const CSettingsKey position = product.OpenSubKey(kPositionKey, false);
    // Checked before any subkey is created, so a refused write leaves nothing behind.
    if (position.GetDWord(kSavePosition.name, kSavePosition.def) == 0)
        return false;
    CSettingsKey main = position.CreateSubKey(kPositionMainKey);
    WriteRect(main, layout.frame);
    for (std::size_t i = 0; i < layout.bars.size(); ++i) {
        const StoredBar& bar = layout.bars[i];
        CSettingsKey key = position.CreateSubKey(kPositionBarKeys[i]);
        WriteRect(key, bar.rect);
        key.SetDWord(kFloting.name, bar.floating ? 1 : 0);
        key.SetDWord(kStyle.name, bar.style);
        key.SetDWord(kVisible.name, bar.visible ? kBarVisibleBit : 0);
    }
    CSettingsKey head = position.CreateSubKey(kPositionHeadKey);
    head.SetDWord(kVisible.name, layout.headerVisible ? kBarVisibleBit : 0);
    return true;
}

std::vector<BarRestoreStep> PlanBarRestore(const BarLayout& layout,
                                           const std::array<Qt::ToolBarAreas, 3>& allowed) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < layout.bars.size(); ++i)
        order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&layout](std::size_t ia, std::size_t ib) {
        const StoredBar& a = layout.bars[ia];
        const StoredBar& b = layout.bars[ib];
        const bool ha = a.style & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
        const bool hb = b.style & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
        // Two horizontal bars compare by row, then by left edge: top 0, left 200 goes after top 0,
        // left 0 but before top 26, left 0.
        if (ha && hb && a.rect.top() != b.rect.top())
            return a.rect.top() < b.rect.top();
        if (ha && hb)
            return a.rect.left() < b.rect.left();
        return false;
    });
    std::vector<BarRestoreStep> steps;
    // Row coordinate of the last docked bar handled on each side.
    std::map<Qt::ToolBarArea, int> lastRow;
    for (std::size_t i : order) {
        const StoredBar& bar = layout.bars[i];
        BarRestoreStep step;
        step.bar = i;
        step.area = AreaFromStyle(bar.style, allowed[i]);
        if (!bar.floating) {
            const bool horizontal =
                step.area == Qt::TopToolBarArea || step.area == Qt::BottomToolBarArea;
            // Rows on the top and bottom sides are told apart by their top edge, those on the left
            // and right sides by their left edge.
            const int row = horizontal ? bar.rect.top() : bar.rect.left();
            auto it = lastRow.find(step.area);
            // The first docked bar on a side has no predecessor and starts no new row. With tops
            // 0, 3 and 30, the second differs by 3 and stays in the row, while the third differs
            // by 27 and opens one.
            step.newRow = it != lastRow.end() && std::abs(row - it->second) > 4;
            // Each bar is measured against the one before it, not the first of its row, so tops 0,
            // 4 and 8 share one row.
            lastRow[step.area] = row;
        }
        steps.push_back(step);
    }
    return steps;
}

}  // namespace tessora
