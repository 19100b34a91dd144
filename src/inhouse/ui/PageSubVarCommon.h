#pragma once

#include "model/PageSubVarCommonSetup.h"
#include "platform/ui/PropertyPage.h"

#include <QPointer>

class QListWidget;
class QPushButton;

// The sub-variable page: the variable units of the edited unit and of its
// members, each listed with its kind and name; "Properties..." (or a double
// click) opens the chosen variable's own property sheet, which edits it at
// once, as nested sheets do. Controls: "SubVarList", "SubVarProperties".
class CPageSubVarCommon final : public CPropertyPage
{
public:
    explicit CPageSubVarCommon(QWidget* parent = nullptr);
    explicit CPageSubVarCommon(const SPageSubVarCommonSetup& setup, QWidget* parent = nullptr);

    void AddUnit(CUnit* unit) { m_setup.AddUnit(unit); }
    int GetVarCount() const { return m_setup.GetVarCount(); }

    QPointer<QWidget> m_pOwnerWnd;

    void OnInitDialog() override;

    // The text a variable unit is listed with.
    static QString EntryText(const CUnit& variable);

private:
    void OpenSelected();

    SPageSubVarCommonSetup m_setup;
    std::vector<CUnit*> m_variables;
    QListWidget* m_list = nullptr;
    QPushButton* m_properties = nullptr;
};
