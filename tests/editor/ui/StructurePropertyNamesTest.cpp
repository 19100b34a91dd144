// The Unit Structure dialog of the running program, where a user binds a
// unit's properties to variables, names every property of every unit class
// and of every template tool that gives a unit, in the installed English
// texts. A property whose name id the string table lacks shows as a blank
// row (the shapes' pen style, line width and line colour once did, and so
// did more than a hundred rows of texts, blocks, keys, cameras, queues ...).

#include "editor/ui/DlgUnitAdvance.h"
#include "inhouse/LanguageLibrary.h"
#include "model/UnitFactory.h"

#include "support/MainFrameFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>

namespace {

class StructurePropertyNamesTest : public MainFrameFixture
{
};

// Every blank property row under `unit` and its variables and members.
void CollectBlankRows(const QTreeWidgetItem* unit, const QString& properties, const QStringList& nested,
                      int& rows, std::vector<std::string>& blank)
{
    for (int c = 0; c < unit->childCount(); ++c) {
        const QTreeWidgetItem* category = unit->child(c);
        if (nested.contains(category->text(0))) {
            for (int m = 0; m < category->childCount(); ++m)
                CollectBlankRows(category->child(m), properties, nested, rows, blank);
            continue;
        }
        if (category->text(0) != properties)
            continue;
        for (int p = 0; p < category->childCount(); ++p, ++rows)
            if (category->child(p)->text(0).trimmed().isEmpty())
                blank.push_back(unit->text(0).toStdString() + " property " + std::to_string(p));
    }
}

TEST_F(StructurePropertyNamesTest, EveryPropertyOfEveryUnitClassAndTemplateToolHasAName)
{
    StartApp();
    // One unit of each built-in class and of each template tool, named after
    // what made it, all shown in one dialog.
    COwnerList<CUnit> units;
    std::vector<CUnit*> shown;
    int classes = 0;
    for (const CUnitFactory::ClassKey& k : CUnitFactory::ClassKeys()) {
        if (!k.create)
            continue;
        units.push_back(CreateUnitByKey(k.key));
        ASSERT_TRUE(units.back()) << k.className;
        units.back()->m_name = k.className;
        ++classes;
    }
    for (const CUnitFactory::TemplateKey& k : CUnitFactory::TemplateKeys()) {
        std::unique_ptr<CUnit> unit = CUnitFactory::CreateTemplate(k.key);
        if (!unit)
            continue;
        unit->m_name = "template tool " + std::to_string(k.key);
        units.push_back(std::move(unit));
    }
    for (const auto& u : units)
        shown.push_back(u.get());
    ASSERT_GE(classes, 80);

    std::vector<std::string> blank;
    int rows = 0;
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        auto* tree = d->findChild<QTreeWidget*>("1104");
        ASSERT_NE(tree, nullptr);
        const QString properties = CLanguageLibrary::LoadString(57740);
        const QStringList nested{CLanguageLibrary::LoadString(57738), CLanguageLibrary::LoadString(57739)};
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            CollectBlankRows(tree->topLevelItem(i), properties, nested, rows, blank);
        d->findChild<QPushButton*>("2")->click();
    });
    CUnit::UnitList result;
    EXPECT_FALSE(CDlgUnitAdvance::EditStructure(shown, result, nullptr));
    EXPECT_GE(rows, 350);
    std::string all;
    for (const std::string& b : blank)
        all += b + "\n";
    EXPECT_TRUE(blank.empty()) << blank.size() << " blank rows:\n" << all;
}

} // namespace
