#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/EdgePageSetup.h"

class QComboBox;
class QLineEdit;

// The edge action's page: the mode (combo box 9023, by index) and the value
// (edit 1323), stored as 1 when it is not 0.
class CPageEdge final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 267;

    explicit CPageEdge(const SPageEdgeSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    SPageEdgeSetup m_setup;
    QComboBox* m_mode = nullptr;
    QLineEdit* m_value = nullptr;
};
