#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/DataPageSetups.h"

class QLineEdit;

// The log action's page: its message (edit 9024), at most as long as the
// action's records can carry.
class CPageLog final : public CPropertyPage
{
public:
    explicit CPageLog(const SPageLogSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageLogSetup m_setup;
    QLineEdit* m_text = nullptr;
};
