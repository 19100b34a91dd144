#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/DisplayPageSetups.h"

class QButtonGroup;

// The print unit's page (dialog 284): the print option as a radio group
// (controls 9043, 9044). A click marks the page modified; applying writes
// the chosen option into the unit.
class CPagePrint final : public CPropertyPage
{
public:
    static constexpr int IDD = 284;
    explicit CPagePrint(const SPagePrintSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPagePrintSetup m_setup;
    QButtonGroup* m_option = nullptr;
};
