#pragma once

// The shape units' sheets as the program builds them: the sheet a unit asks
// for is recorded, then built by the widget sheet service and shown, so a
// test drives the real pages. Language strings read "#<id>"; messages are
// recorded.

#include "app/DisplayApp.h"
#include "inhouse/ui/Property.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/PanelSettings.h"
#include "model/Unit.h"
#include "model/UnitServices.h"
#include "platform/MessageRecorder.h"
#include "platform/PlatformState.h"
#include "platform/PropertySheetRecorder.h"
#include "support/ChildWidget.h"
#include "support/ProgramState.h"
#include "units/shapes/ui/ShapePages.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace shapesheet {

class ShapeSheetTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        UnitServices().loadString = [](int id) { return "#" + std::to_string(id); };
        RegisterShapePages();
        sheets.Install();
        messages.Install();
    }

    // The sheet the unit asks for, built by the program's service and shown.
    std::unique_ptr<CProperty> SheetOf(CUnit& unit)
    {
        sheets.Clear();
        unit.ShowPropertyDialog(nullptr);
        EXPECT_EQ(sheets.Requests().size(), 1u);
        std::vector<std::string> missing;
        auto sheet = CWidgetPropertySheetService::BuildSheet(sheets.Requests().back(), &missing);
        EXPECT_TRUE(missing.empty());
        sheet->show();
        return sheet;
    }

    CPropertySheetRecorder sheets;
    CMessageRecorder messages;
};

// The page of a sheet by class, made active.
template <typename T> T* Activate(CProperty& sheet)
{
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (auto* page = dynamic_cast<T*>(sheet.GetPage(i))) {
            EXPECT_TRUE(sheet.SetActivePage(i));
            return page;
        }
    ADD_FAILURE() << "page not in the sheet";
    return nullptr;
}

} // namespace shapesheet
