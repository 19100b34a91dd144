/*
 * Shows a band's y and height in spin boxes filled from a copy of the setup; OnApply writes the y
 * straight into the CUnitHorse and then calls CommitGeometry.
 */
#include "units/data/ui/PageHorsePosition.h"

#include "inhouse/ui/Property.h"
#include "model/UnitLoadContext.h"
#include "units/data/UnitHorse.h"

#include <QFormLayout>
#include <QSpinBox>

CPageHorsePosition::CPageHorsePosition(const SPageHorsePositionSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Position"), parent)
    , m_setup(setup)
{
    setObjectName("CPageHorsePosition");
}

void CPageHorsePosition::OnInitDialog()
{
    m_y = new QSpinBox(this);
    m_y->setObjectName("1115");
    // The range comes before the value, because a new QSpinBox spans 0 to 99 and would clamp a y
    // of 240 to 99.
    m_y->setRange(CUnitLoadContext::kMinCoordinate, CUnitLoadContext::kMaxCoordinate);
    m_y->setValue(m_setup.y);
    m_height = new QSpinBox(this);
    m_height->setObjectName("1234");
    m_height->setRange(CUnitLoadContext::kMinCoordinate, CUnitLoadContext::kMaxCoordinate);
    m_height->setValue(m_setup.height);
    // The band is as high as its font: the height is shown, not typed.
    m_height->setReadOnly(true);
    m_height->setButtonSymbols(QAbstractSpinBox::NoButtons);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Y:"), m_y);
    form->addRow(tr("&Height:"), m_height);
    // Connected after setValue, so filling the box does not mark the page modified.
    connect(m_y, &QSpinBox::valueChanged, this, [this] { SetModified(); });
}

bool CPageHorsePosition::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* horse = sheet ? dynamic_cast<CUnitHorse*>(sheet->m_pUnit) : nullptr;
    if (!horse || !m_y || !IsModified())
        return true;
    horse->m_y = m_y->value();
    horse->CommitGeometry();
    return true;
}
