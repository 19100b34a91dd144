// The Unit Structure dialog of the running program, where a user binds a
// unit's properties to variables, names every property of the filled shapes
// in the installed English texts (their pen style, line width and line
// colour once showed as three blank rows).

#include "editor/ui/DlgUnitAdvance.h"
#include "inhouse/LanguageLibrary.h"
#include "model/UnitFactory.h"
#include "units/shapes/UnitPaintEllipse.h"
#include "units/shapes/UnitPaintRect.h"
#include "units/shapes/UnitPaintRectRound.h"

#include "support/MainFrameFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

class StructurePropertyNamesTest : public MainFrameFixture
{
};

TEST_F(StructurePropertyNamesTest, EveryPropertyOfTheFilledShapesHasAName)
{
    StartApp();
    std::vector<std::unique_ptr<CUnit>> units;
    std::vector<CUnit*> shown;
    for (uint32_t key : {CUnitPaintRect::kTypeKey, CUnitPaintEllipse::kTypeKey, CUnitPaintRectRound::kTypeKey}) {
        units.push_back(CreateUnitByKey(key));
        ASSERT_TRUE(units.back()) << key;
        units.back()->m_name = "shape " + std::to_string(key);
        shown.push_back(units.back().get());
    }
    std::vector<std::string> blank;
    int rows = 0;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* tree = d->findChild<QTreeWidget*>("1104");
        ASSERT_NE(tree, nullptr);
        const QString properties = CLanguageLibrary::LoadString(57740);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* unit = tree->topLevelItem(i);
            for (int c = 0; c < unit->childCount(); ++c) {
                const QTreeWidgetItem* category = unit->child(c);
                if (category->text(0) != properties)
                    continue;
                for (int p = 0; p < category->childCount(); ++p, ++rows)
                    if (category->child(p)->text(0).trimmed().isEmpty())
                        blank.push_back(unit->text(0).toStdString() + " property " + std::to_string(p));
            }
        }
        d->findChild<QPushButton*>("2")->click();
    });
    CUnit::UnitList result;
    EXPECT_FALSE(CDlgUnitAdvance::EditStructure(shown, result, nullptr));
    EXPECT_GE(rows, 3 * 9);
    std::string all;
    for (const std::string& b : blank)
        all += b + "\n";
    EXPECT_TRUE(blank.empty()) << all;
}

} // namespace
