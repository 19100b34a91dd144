#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/data/DataPageSetups.h"

class QCheckBox;
class QComboBox;

// The IF unit's page: which alternative it shows (list 1156: the first for a
// true condition, the second for a false one), the closed check (1253) and a
// preview of the chosen alternative.
class CPageIf final : public CPropertyPage
{
public:
    explicit CPageIf(const SPageIfSetup& setup, QWidget* parent = nullptr);
    void OnInitDialog() override;
    bool OnApply() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SPageIfSetup m_setup;
    QComboBox* m_list = nullptr;
    QCheckBox* m_closed = nullptr;
};
