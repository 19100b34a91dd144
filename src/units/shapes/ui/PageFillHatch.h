#pragma once

#include "units/shapes/ui/FillDialog.h"

class QLineEdit;
class QListWidget;

// The hatch fill's dialog: the 53 hatch styles as pictures ("28000",
// labelled 01 to 53), the fore and back colours ("9059", "9061") and the
// pattern's origin offsets in pixels ("1016" x, "1115" y).
class CPageFillHatch final : public CFillDialog
{
public:
    explicit CPageFillHatch(CPropertyPage* page);

    CColorComboBox* m_comboFore;
    CColorComboBox* m_comboBack;
    int m_nOriginX = 0;
    int m_nOriginY = 0;
    int m_nHatchStyle = 0;

    // Takes the two origin edits into their fields, x first; an edit that
    // holds no integer is reported, keeps its field and ends the exchange.
    void SaveData();

    QListWidget* StyleList() const { return m_listStyle; }

protected:
    void OnInitDialog() override;

private:
    void OnItemChangedStyleList(int item);

    QListWidget* m_listStyle = nullptr;
    QLineEdit* m_editX = nullptr;
    QLineEdit* m_editY = nullptr;
};
