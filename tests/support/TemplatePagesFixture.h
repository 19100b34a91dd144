#pragma once

// The template tools' dialogs as a user meets them: the template pages
// registered, a sheet service of the test's choice and a recording message
// service installed, and an empty project on the first panel model of the
// built installation.

#include "app/ProjectTestSupport.h"
#include "inhouse/ui/TemplatePages.h"
#include "platform/MessageService.h"
#include "platform/PropertySheetService.h"
#include "support/OpeningSheetService.h"
#include "support/ProgramState.h"
#include "support/TempInstall.h"

template <typename TSheetService> class CTemplatePagesTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        RegisterTemplatePages();
        CPropertySheetService::Install(&m_service);
        m_oldMessages = CMessageService::Install(&m_messages);
        DisplayAppState().unitFactory = nullptr;
        projtest::MakeEmptyProjectOnPanel(projtest::InstalledPanelModels().front());
    }
    void TearDown() override
    {
        CPropertySheetService::Install(nullptr);
        CMessageService::Install(m_oldMessages);
        CProgramStateTest::TearDown();
    }

    CTempInstall m_install{projtest::kBuiltInstall};
    TSheetService m_service;
    sheettest::QuietMessages m_messages;
    CMessageService* m_oldMessages = nullptr;
};
