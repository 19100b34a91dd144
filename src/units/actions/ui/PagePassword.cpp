/*
 * Lets the user tick whether a password is required and pick its level, and stores both as one
 * number in the action. Level 0 means no password; levels 1 to kLevelCount sit at list rows 0 to
 * kLevelCount - 1. OnInitDialog builds the controls from m_setup, and OnApply reads them back into
 * m_setup and passes it to the unit the property sheet edits.
 */
#include "units/actions/ui/PagePassword.h"

#include "inhouse/ui/Property.h"
#include "model/UnitServices.h"
#include "units/actions/UnitActPassword.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

CPagePassword::CPagePassword(const SPagePasswordSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Password"), parent)
    , m_setup(setup)
{
    setObjectName("CPagePassword");
}

void CPagePassword::OnInitDialog()
{
    const bool required = m_setup.level != 0;
    m_required = new QCheckBox(tr("&Password required"), this);
    m_required->setObjectName("1253");
    m_required->setChecked(required);
    m_level = new QComboBox(this);
    m_level->setObjectName("9268");
    const QString prefix = QString::fromStdString(UnitServices().LoadString(kLevelTextId));
    for (int level = 1; level <= CUnitActPassword::kLevelCount; ++level)
        m_level->addItem(prefix + QString::number(level));
    const bool known = m_setup.level >= 1 && m_setup.level <= CUnitActPassword::kLevelCount;
    // A level past the list leaves the box ticked but selects the first row.
    m_level->setCurrentIndex(required && known ? m_setup.level - 1 : 0);
    m_level->setEnabled(required);
    connect(m_required, &QCheckBox::clicked, this, [this](bool on) {
        m_level->setEnabled(on);
        SetModified();
    });
    // Connected after the starting row is set, so filling the page does not mark it modified.
    connect(m_level, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { SetModified(); });
    auto* form = new QFormLayout(this);
    form->addRow(m_required);
    form->addRow(tr("&Level:"), m_level);
}

bool CPagePassword::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActPassword*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_required)
        return true;
    // Row 2 gives level 3; an unticked box gives 0 whatever row the disabled list still shows.
    m_setup.level = m_required->isChecked() ? m_level->currentIndex() + 1 : 0;
    UnitRecord::FromPage(*action, CUnitActPassword::Page(), m_setup);
    sheet->update();
    return true;
}
