/*
 * Offers two print modes as radio buttons whose group ids are the stored option, so OnInitDialog
 * checks a button by id and OnApply writes the checked id back.
 */
#include "units/data/ui/PagePrint.h"

#include "inhouse/ui/Property.h"
#include "units/data/UnitPrint.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

CPagePrint::CPagePrint(const SPagePrintSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Print"), parent)
    , m_setup(setup)
{
    setObjectName("CPagePrint");
}

void CPagePrint::OnInitDialog()
{
    m_option = new QButtonGroup(this);
    auto* column = new QVBoxLayout(this);
    // Button i gets id i, so option 0 is control 9043, labelled Mode 1, and option 1 is 9044,
    // labelled Mode 2.
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(tr("Mode &%1").arg(i + 1), this);
        radio->setObjectName(QString::number(9043 + i));
        m_option->addButton(radio, i);
        column->addWidget(radio);
    }
    column->addStretch();
    // An option with no button, such as 2, leaves both unchecked; checkedId is then -1 and OnApply
    // writes nothing.
    if (QAbstractButton* radio = m_option->button(m_setup.option))
        radio->setChecked(true);
    connect(m_option, &QButtonGroup::idClicked, this, [this] { SetModified(); });
}

bool CPagePrint::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* print = sheet ? dynamic_cast<CUnitPrint*>(sheet->m_pUnit) : nullptr;
    if (!print || !m_option || !IsModified() || m_option->checkedId() < 0)
        return true;
    m_setup.option = m_option->checkedId();
    UnitRecord::FromPage(*print, CUnitPrint::Page(), m_setup);
    return true;
}
