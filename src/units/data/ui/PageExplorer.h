#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/DisplayPageSetups.h"

class QLineEdit;

// The web page unit's page (dialog 9122): the page text (edit 1000), at most
// the 254 bytes its records carry.
class CPageExplorer final : public CPropertyPage
{
public:
    static constexpr int IDD = 9122;
    explicit CPageExplorer(const SPageExplorerSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageExplorerSetup m_setup;
    QLineEdit* m_text = nullptr;
};
