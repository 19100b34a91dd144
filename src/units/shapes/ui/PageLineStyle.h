#pragma once

#include "platform/ui/PropertyPage.h"
#include "units/shapes/PageLineStyleSetup.h"

class CUnitPaint;
class QComboBox;
class QLabel;
class QLineEdit;

// The line style page of the shapes' sheets: shows the pen style (solid or
// dotted, not editable here), edits the line width as the byte the panel
// keeps and, for the straight line only, its shade percent. Controls carry
// their ids as object names: "1126" the pen style box, "1323" the width,
// "1097" the shade percent and "24004" its label.
class CPageLineStyle final : public CPropertyPage
{
public:
    // The straight line's type key: only it shows the shade percent.
    static constexpr uint32_t kLineTypeKey = 32801;

    CPageLineStyle(const SPageLineStyleSetup& setup, CUnitPaint* unit, QWidget* parent = nullptr);

    void OnInitDialog() override;
    bool OnKillActive() override;
    // Pen style and line width (and the line's shade percent) into the unit.
    bool OnApply() override;

    // The members the sheet's builder set, as the controls hold them after
    // the last successful exchange.
    uint8_t m_lineWidth = 0;
    int m_shadePercent = 0;
    int m_penStyle = 0;

private:
    // Takes the edits into the members; a value that is no integer in range
    // is reported and the page stays.
    bool SaveData();
    bool IsLine() const;

    CUnitPaint* m_unit = nullptr;
    QComboBox* m_style = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_shade = nullptr;
    QLabel* m_shadeLabel = nullptr;
};
