#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/actions/StructPageSetup.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The structure action's page, on its own copy of the members: the operand
// (edit 1299), the member list (list box 1129, "position<TAB>value"), the
// selected member's kind (combo box 9014) and value (edit 1323), add (3003)
// and delete (3004). Add stops at the most members a panel record counts.
class CPageStruct final : public CPropertyPage
{
public:
    static constexpr unsigned kDialogId = 297;

    explicit CPageStruct(const SPageStructSetup& setup, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnApply() override;

private:
    void Refill(int select);
    void ShowSelected();
    void OnAdd();
    void OnDelete();
    int Selected() const;

    SPageStructSetup m_setup;
    QLineEdit* m_operand = nullptr;
    QListWidget* m_list = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_value = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    bool m_showing = false;
};
