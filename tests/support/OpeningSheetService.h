#pragma once

// Sheet services that run each sheet the way the program's widget service
// does (one presses OK untouched, one lets the test drive the pages), and a
// message service that only records; for the tests that open units'
// property dialogs.

#include "inhouse/ui/Property.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "platform/MessageService.h"
#include "platform/PropertySheetRequest.h"
#include "platform/ui/PropertyPage.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sheettest {

// Runs each sheet the way the program's service does (BuildSheet), opens
// every page, and presses OK without touching anything.
class OpeningSheetService final : public CPropertySheetService
{
public:
    struct SRun
    {
        std::string sheet;
        QString caption;
        std::vector<std::string> asked;
        std::vector<std::string> missing;
        int pages = 0;
        std::vector<QString> titles; // of the pages, in order
        bool closedWithOk = false;
    };
    std::vector<SRun> runs;

    bool Run(const SPropertySheetRequest& request) override
    {
        SRun run;
        run.sheet = request.sheet;
        run.caption = request.caption;
        run.asked = request.pages;
        std::unique_ptr<CProperty> sheet = CWidgetPropertySheetService::BuildSheet(request, &run.missing);
        run.pages = sheet->GetPageCount();
        for (int i = 0; i < run.pages; ++i)
            run.titles.push_back(sheet->GetPage(i)->Caption());
        sheet->show();
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            EXPECT_TRUE(sheet->SetActivePage(i)) << request.sheet << " page " << i;
        sheet->SetActivePage(0);
        sheet->PressOk();
        run.closedWithOk = !sheet->isVisible();
        runs.push_back(run);
        return run.closedWithOk;
    }
};

// Builds each sheet as the program's service does, opens every page and
// goes back to the first, lets `edit` change the controls, then presses OK.
// `pages` holds the pages the last sheet asked for; `refused` tells that OK
// left the sheet open.
class DrivingSheetService final : public CPropertySheetService
{
public:
    std::function<void(CProperty&)> edit;
    std::vector<std::string> pages;
    bool refused = false;

    bool Run(const SPropertySheetRequest& request) override
    {
        pages = request.pages;
        std::vector<std::string> missing;
        std::unique_ptr<CProperty> sheet = CWidgetPropertySheetService::BuildSheet(request, &missing);
        EXPECT_TRUE(missing.empty());
        sheet->show();
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            sheet->SetActivePage(i);
        sheet->SetActivePage(0);
        if (edit)
            edit(*sheet);
        sheet->PressOk();
        refused = sheet->isVisible();
        return !refused;
    }
};

class QuietMessages final : public CMessageService
{
public:
    std::vector<QString> texts;
    int Show(const QString& text, const QString&, unsigned type) override
    {
        texts.push_back(text);
        return HeadlessAnswer(type);
    }
};

} // namespace sheettest
