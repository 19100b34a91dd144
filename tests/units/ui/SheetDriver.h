#pragma once

// Drives unit sheets opened through the program's widget sheet service:
// controls found by name, changed as a user would, OK or Cancel pressed.

#include "inhouse/ui/Property.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/UnitServices.h"
#include "platform/MessageService.h"
#include "platform/ui/PropertyPage.h"
#include "support/ChildWidget.h"
#include "support/ProgramState.h"
#include "units/data/VarTestSupport.h"
#include "units/data/ui/DataPages.h"
#include "units/shapes/ui/ShapePages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace sheettest {

class RecordedMessages final : public CMessageService
{
public:
    std::vector<QString> texts;
    int Show(const QString& text, const QString&, unsigned) override
    {
        texts.push_back(text);
        return IDOK;
    }
};

inline void Choose(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

inline void ChooseData(QComboBox* combo, int data)
{
    const int i = combo->findData(data);
    ASSERT_GE(i, 0) << combo->objectName().toStdString() << " has no entry " << data;
    Choose(combo, i);
}

inline void ChooseText(QComboBox* combo, const QString& text)
{
    const int i = combo->findText(text);
    ASSERT_GE(i, 0) << combo->objectName().toStdString() << " has no entry " << text.toStdString();
    Choose(combo, i);
}

inline void Type(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    Q_EMIT edit->textEdited(text);
}

// The variable tests' installation, the widget sheet service, recorded
// messages and language strings "S<id>".
class SheetTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        CPropertySheetService::Install(&m_service);
        m_oldMessages = CMessageService::Install(&m_messages);
        UnitServices().loadString = [](int id) { return "S" + std::to_string(id); };
    }
    void TearDown() override
    {
        CPropertySheetService::Install(nullptr);
        CMessageService::Install(m_oldMessages);
        CProgramStateTest::TearDown();
    }

    // Opens the unit's sheet, sets up every page when `openAll`, lets `edit`
    // work on it, then presses `button` (Cancel when OK is refused, which
    // m_refused tells). Returns the page names of the sheet that opened.
    std::vector<QString> Edit(CUnit& unit, const std::function<void(CProperty&)>& edit, int button = IDOK,
                              bool openAll = false)
    {
        std::vector<QString> pages;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* sheet = dynamic_cast<CProperty*>(w);
                if (!sheet || !sheet->isVisible())
                    continue;
                for (int i = 0; i < sheet->GetPageCount(); ++i) {
                    pages.push_back(sheet->GetPage(i)->objectName());
                    if (openAll)
                        sheet->SetActivePage(i);
                }
                sheet->SetActivePage(0);
                edit(*sheet);
                sheet->Button(button)->click();
                m_refused = sheet->isVisible();
                if (m_refused)
                    sheet->Button(IDCANCEL)->click();
            }
        });
        EXPECT_TRUE(unit.ShowPropertyDialog(nullptr));
        return pages;
    }

    vartest::CVarInstall m_install;
    CWidgetPropertySheetService m_service;
    RecordedMessages m_messages;
    CMessageService* m_oldMessages = nullptr;
    bool m_refused = false;
};

// Sheets built from the shape and data pages, every page set up before the
// test's edit, closed with OK.
class ShapeDataSheetTest : public SheetTest
{
protected:
    void SetUp() override
    {
        RegisterShapePages();
        RegisterDataPages();
        SheetTest::SetUp();
    }
    std::vector<QString> Edit(CUnit& unit, const std::function<void(CProperty&)>& edit)
    {
        return SheetTest::Edit(unit, edit, IDOK, true);
    }
};

} // namespace sheettest
