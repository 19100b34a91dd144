/*
 * Lays out the one colour combo, made in the constructor, and reports a new choice in it through
 * Changed(), connected when the dialog is initialised.
 */
#include "units/shapes/ui/PageFillSolid.h"

#include "inhouse/ui/ColorComboBox.h"

#include <QFormLayout>

CPageFillSolid::CPageFillSolid(CPropertyPage* page)
    : CFillDialog(page, "CPageFillSolid"), m_comboColor(NewColorCombo("9059"))
{
}

void CPageFillSolid::OnInitDialog()
{
    auto* form = new QFormLayout(this);
    form->addRow(tr("Colour"), m_comboColor);
    connect(m_comboColor, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { Changed(); });
}
