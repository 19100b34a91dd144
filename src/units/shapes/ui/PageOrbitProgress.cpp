/*
 * Edits four colours and a style of a unit. The constructor creates the combos and gives the
 * colour ones the panel's palette, OnInitDialog lays them out and shows the unit's values, and
 * OnApply writes the selections back. No value is held in between: the combos themselves carry the
 * edited state.
 */
#include "units/shapes/ui/PageOrbitProgress.h"

#include "model/AppServices.h"
#include "inhouse/ui/ColorComboBox.h"
#include "platform/CodePage.h"
#include "units/shapes/UnitOrbitProgress.h"

#include <QFormLayout>

CPageOrbitProgress::CPageOrbitProgress(CUnitOrbitProgress* unit, QWidget* parent)
    : CPropertyPage(tr("Orbit progress"), parent), m_unit(unit)
{
    setObjectName("CPageOrbitProgress");
    // Fetched once and shared by the four colour combos.
    const std::vector<uint32_t> palette = AppServices().GetPalette();
    auto combo = [&](const char* name) {
        auto* c = new CColorComboBox(this);
        c->setObjectName(name);
        c->SetColorSource(palette);
        return c;
    };
    m_color2 = combo("9520");
    m_color1 = combo("1012");
    m_color4 = combo("9463");
    m_color3 = combo("1011");
    m_style = new QComboBox(this);
    m_style->setObjectName("9559");
}

void CPageOrbitProgress::OnInitDialog()
{
    auto* form = new QFormLayout(this);
    form->addRow(tr("Colour 1"), m_color1);
    form->addRow(tr("Colour 2"), m_color2);
    form->addRow(tr("Colour 3"), m_color3);
    form->addRow(tr("Colour 4"), m_color4);
    form->addRow(tr("Style"), m_style);
    // Without a unit the rows are still laid out, but the style list stays empty and changes are
    // not tracked.
    if (!m_unit)
        return;
    m_color3->SetCurColor(m_unit->GetColor3());
    m_color1->SetCurColor(m_unit->GetColor1());
    m_color2->SetCurColor(m_unit->GetColor2());
    m_color4->SetCurColor(m_unit->GetColor4());
    for (int style = 0; style < CUnitOrbitProgress::kStyleCount; ++style)
        m_style->addItem(CCodePage::ToQString(CUnitOrbitProgress::GetStyleName(style)));
    m_style->setCurrentIndex(m_unit->GetStyle());
    // Connected after the values are set, so filling the combos does not mark the page as
    // modified.
    for (QComboBox* c : {static_cast<QComboBox*>(m_color1), static_cast<QComboBox*>(m_color2),
                         static_cast<QComboBox*>(m_color3), static_cast<QComboBox*>(m_color4), m_style})
        connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { SetModified(); });
}

bool CPageOrbitProgress::OnApply()
{
    if (!m_unit)
        return true;
    m_unit->SetColor3(m_color3->GetCurColor());
    m_unit->SetColor2(m_color2->GetCurColor());
    m_unit->SetColor4(m_color4->GetCurColor());
    m_unit->SetColor1(m_color1->GetCurColor());
    // An empty or unselected combo reports -1, which must not reach the unit as a style.
    if (m_style->currentIndex() >= 0)
        m_unit->SetStyle(m_style->currentIndex());
    return true;
}
