#pragma once

#include "platform/ui/PropertyPage.h"

#include <array>

class CFillDialog;
class CPageFillCenterar;
class CPageFillDot;
class CPageFillHatch;
class CPageFillLinear;
class CPageFillMeek;
class CPageFillSolid;
class CUnitPaint;
class QListWidget;

// The fill-style page: a list of seven entries with pictures ("28000": no
// fill, then the six fill styles) and, below it, the dialog of the selected
// style. The page reads the shape's fill when it opens and writes the chosen
// entry's values back when the sheet applies; choosing entries in between
// only changes which dialog shows, so nothing typed is lost.
class CPageFill final : public CPropertyPage
{
public:
    static constexpr int kEntryCount = 7;
    // Language string of the first entry's text; the others follow.
    static constexpr int kFirstEntryText = 57922;
    static constexpr int kIconSize = 32;

    explicit CPageFill(CUnitPaint* unit, QWidget* parent = nullptr);

    void OnInitDialog() override;
    // Entry 0 switches the fill off and keeps every value; entries 1 to 6
    // switch it on with that style and write that style's values.
    bool OnApply() override;
    // Shows the entry's dialog (none for entry 0); false while the dialogs
    // are not made. Choosing the current entry changes nothing.
    bool SelectStyle(int entry);

    // The pictures of the seven entries.
    static QImage StyleImage(int entry);
    // The shape the page edits (the gradient dialogs preview a copy of it).
    CUnitPaint* Unit() const { return m_unit; }

    QListWidget* m_listStyle = nullptr;
    int m_nCurItem = -1;
    CPageFillSolid* m_solid;
    CPageFillDot* m_dot;
    CPageFillMeek* m_meek;
    CPageFillHatch* m_hatch;
    CPageFillLinear* m_linear;
    CPageFillCenterar* m_center;

private:
    std::array<CFillDialog*, 6> Dialogs() const;
    void ReadShape();

    CUnitPaint* m_unit;
};
