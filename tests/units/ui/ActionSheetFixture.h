#pragma once

#include "inhouse/ui/Property.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/Unit.h"
#include "model/UnitRecord.h"
#include "model/UnitServices.h"
#include "platform/MessageService.h"
#include "platform/ui/PropertyPage.h"
#include "support/ProgramState.h"
#include "units/actions/ui/ActionPages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

// Runs action sheets through the widget sheet service with the action pages
// registered; language strings read back as "S<id>".
class ActionSheetFixture : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        CPropertySheetService::Install(&m_service);
        RegisterActionPages();
        UnitServices().loadString = [](int id) { return "S" + std::to_string(id); };
    }
    void TearDown() override
    {
        CPropertySheetService::Install(nullptr);
        CProgramStateTest::TearDown();
    }

    bool m_refused = false; // the last Edit's OK was refused

    // Opens the unit's sheet, lets `edit` change its controls, presses OK.
    void Edit(CUnit& unit, const std::function<void(CProperty&)>& edit)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* sheet = dynamic_cast<CProperty*>(w);
                if (!sheet || !sheet->isVisible())
                    continue;
                seen = true;
                EXPECT_EQ(sheet->m_pUnit, &unit);
                edit(*sheet);
                sheet->Button(IDOK)->click();
                m_refused = sheet->isVisible();
                if (m_refused) // the page refused: leave with Cancel
                    sheet->Button(IDCANCEL)->click();
            }
        });
        EXPECT_TRUE(unit.ShowPropertyDialog(nullptr));
        EXPECT_TRUE(seen);
    }

    // Opens the unit's sheet: its caption and its pages in order, then what
    // `look` checks; OK without a change must leave the record byte for byte.
    void ExpectSheetKeepsRecord(CUnit& unit, const char* caption, const std::vector<const char*>& pages,
                                const std::function<void(CProperty&)>& look = {})
    {
        const auto before = CUnitRecord::ToBytes(unit);
        Edit(unit, [&](CProperty& sheet) {
            EXPECT_EQ(sheet.windowTitle(), caption);
            ASSERT_EQ(sheet.GetPageCount(), int(pages.size()));
            for (size_t i = 0; i < pages.size(); ++i)
                EXPECT_EQ(sheet.GetPage(int(i))->objectName(), pages[i]);
            if (look)
                look(sheet);
        });
        EXPECT_EQ(CUnitRecord::ToBytes(unit), before);
    }

    CWidgetPropertySheetService m_service;
};
