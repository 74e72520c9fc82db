// The stored layout under Position without a frame: what is read with and without
// SavePosition, the Visible rule, the round trip, and the order the bars are put back in.
#include <QTest>

#include <algorithm>
#include <memory>

#include "core/settings/memory_settings_store.h"
#include "core/settings/settings_key.h"
#include "core/settings/settings_schema.h"
#include "ui/editor/bar_layout.h"
#include "ui/editor/command_ids.h"

using namespace tessora;

class BarLayoutTest : public QObject {
    Q_OBJECT
    std::shared_ptr<CMemorySettingsStore> m_store;
    CSettingsRootKey Root() { return OpenProductKey(*m_store); }

  private slots:
    void init() { m_store = std::make_shared<CMemorySettingsStore>(); }

    void withoutSavePositionOnlyTheHeaderBarIsRead() {
        {
            CSettingsRootKey root = Root();
            root.CreateSubKey("Position\\Tool").SetDWord(kVisible.name, 0);
            root.CreateSubKey("Position\\Head").SetDWord(kVisible.name, 1);
        }
        const BarLayout layout = ReadBarLayout(Root());
        QVERIFY(!layout.savePosition);
        QVERIFY(layout.bars[0].visible);
        QVERIFY(!layout.headerVisible);
        QVERIFY(!WriteBarLayout(Root(), layout));
        QCOMPARE(Root().OpenSubKey(kPositionKey, false).GetSubKeyCount(), 2u);  // Tool, Head
    }

    void roundTripAndVisibleRule() {
        Root().CreateSubKey(kPositionKey).SetDWord(kSavePosition.name, 1);
        BarLayout layout;
        layout.frame = QRect(10, 20, 800, 600);
        layout.bars[0] = {false, CBRS_ALIGN_LEFT | CBRS_TOOLTIPS, QRect(0, 50, 24, 300), true};
        layout.bars[1] = {false, CBRS_ALIGN_TOP, QRect(100, 0, 200, 24), false};
        layout.bars[2] = {true, CBRS_ALIGN_TOP, QRect(300, 200, 180, 30), true};
        layout.headerVisible = false;
        QVERIFY(WriteBarLayout(Root(), layout));
        QCOMPARE(Root().CreateSubKey("Position\\PGP").GetDWord(kVisible.name, 5), 0u);
        QCOMPARE(Root().CreateSubKey("Position\\Mail").GetDWord(kVisible.name, 5), kBarVisible);
        QCOMPARE(Root().CreateSubKey("Position\\Main").GetDWord(kRight.name, 0), 810u);
        const BarLayout back = ReadBarLayout(Root());
        QVERIFY(back.savePosition);
        QCOMPARE(back.frame, layout.frame);
        for (std::size_t i = 0; i < 3; ++i) {
            QCOMPARE(back.bars[i].floating, layout.bars[i].floating);
            QCOMPARE(back.bars[i].style, layout.bars[i].style);
            QCOMPARE(back.bars[i].rect, layout.bars[i].rect);
            QCOMPARE(back.bars[i].visible, layout.bars[i].visible);
        }
        QVERIFY(!back.headerVisible);
        // Only 268435456 shows a bar.
        Root().CreateSubKey("Position\\Mail").SetDWord(kVisible.name, 1);
        QVERIFY(!ReadBarLayout(Root()).bars[2].visible);
        // An empty rectangle keeps the default placement.
        Root().RecreateSubKey("Position\\Main");
        QVERIFY(ReadBarLayout(Root()).frame.isEmpty());
    }

    // Bars on one side go back in the order of their stored places, a new row where the rows
    // differ by more than 4 pixels; a style without side bits takes the first allowed side.
    void restoreOrder() {
        BarLayout layout;
        layout.bars[0] = {false, CBRS_ALIGN_TOP, QRect(0, 30, 300, 24), true};
        layout.bars[1] = {false, CBRS_ALIGN_TOP, QRect(200, 0, 100, 24), true};
        layout.bars[2] = {false, CBRS_ALIGN_TOP, QRect(0, 2, 100, 24), true};
        const std::array<Qt::ToolBarAreas, 3> allowed = {Qt::AllToolBarAreas, Qt::TopToolBarArea,
                                                         Qt::TopToolBarArea};
        std::vector<BarRestoreStep> steps = PlanBarRestore(layout, allowed);
        QCOMPARE(steps.size(), std::size_t{3});
        QCOMPARE(steps[0].bar, std::size_t{1});  // top 0
        QCOMPARE(steps[1].bar, std::size_t{2});  // top 2: same row
        QVERIFY(!steps[1].newRow);
        QCOMPARE(steps[2].bar, std::size_t{0});  // top 30: a row of its own
        QVERIFY(steps[2].newRow);
        layout.bars[0].style = 0;
        layout.bars[0].floating = true;
        steps = PlanBarRestore(layout, {Qt::BottomToolBarArea | Qt::LeftToolBarArea,
                                        Qt::TopToolBarArea, Qt::TopToolBarArea});
        const auto floating = std::find_if(steps.begin(), steps.end(),
                                           [](const BarRestoreStep& s) { return s.bar == 0; });
        QVERIFY(floating != steps.end());
        QCOMPARE(floating->area, Qt::BottomToolBarArea);
        QVERIFY(!floating->newRow);
    }
};

QTEST_MAIN(BarLayoutTest)
#include "bar_layout_test.moc"
