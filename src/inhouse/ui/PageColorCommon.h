#pragma once

#include "model/PageColorCommonSetup.h"
#include "platform/ui/PropertyPage.h"

#include <QPointer>

#include <vector>

class CColorComboBox;
class CUnitItem;
class QCheckBox;

// The colour page of the colour page library: one colour combo per colour
// item, offering the panel's colours, and an optional check box (a fill
// switch). Items come from AddItem (a COLORREF field of the unit each) or,
// with AddUnit, from the unit's colour items (named items of kind 0), read
// and written through the unit's named-item operations. Nothing is written
// before the sheet applies. Controls: "ColorItem<n>" (combo of item n, in
// order), "ColorLabel<n>", "ColorCheck" (the check box).
class CPageColorCommon final : public CPropertyPage
{
public:
    explicit CPageColorCommon(QWidget* parent = nullptr);
    explicit CPageColorCommon(const SPageColorCommonSetup& setup, QWidget* parent = nullptr);

    void SetColorTable(const std::string& iniPathOrPanel) { m_setup.SetColorTable(iniPathOrPanel); }
    void AddItem(const QString& name, uint32_t* color, int flag) { m_setup.AddItem(name, color, flag); }
    void SetCheckBox(const QString& text, int a, int b) { m_setup.SetCheckBox(text, a, b); }
    void AppendCheck(int* flag, int value) { m_setup.AppendCheck(flag, value); }
    void AddUnit(CUnit* unit) { m_setup.AddUnit(unit); }
    int GetFloatColorCount() const { return m_setup.GetFloatColorCount(); }

    // The window that opened the sheet.
    QPointer<QWidget> m_pOwnerWnd;

    void OnInitDialog() override;
    bool OnApply() override;

private:
    struct SRow
    {
        CColorComboBox* combo = nullptr;
        uint32_t* field = nullptr;      // an AddItem field
        CUnitItem* item = nullptr;      // or a colour item of the unit
    };

    SPageColorCommonSetup m_setup;
    std::vector<SRow> m_rows;
    QCheckBox* m_check = nullptr;
};
