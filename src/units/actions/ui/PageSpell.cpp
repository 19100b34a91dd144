/*
 * Lets the user pick one of three choices and a number of slots for an action. m_setup only
 * supplies the starting values; OnApply writes straight into the action. SlotsOf is the one test
 * of the number, used by OnKillActive to hold the user on the page and by OnApply to decide
 * whether to store.
 */
#include "units/actions/ui/PageSpell.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/Property.h"
#include "platform/MessageBoxCodes.h"
#include "units/actions/UnitActSpell.h"
#include "units/actions/ui/DecimalEdit.h"
#include "units/actions/ui/RadioRow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

CPageSpell::CPageSpell(const SPageSpellSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Spell"), parent)
    , m_setup(setup)
{
    setObjectName("CPageSpell");
}

void CPageSpell::OnInitDialog()
{
    QHBoxLayout* choice = RadioRow(
        this, m_choice, {{"1308", tr("Choice &1")}, {"1309", tr("Choice &2")}, {"1310", tr("Choice &3")}},
        m_setup.choice);
    connect(m_choice, &QButtonGroup::buttonClicked, this, [this] { SetModified(); });
    m_slots = DecimalEdit(this, "1323", m_setup.slots);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Choice:"), choice);
    form->addRow(tr("&Slots:"), m_slots);
}

bool CPageSpell::SlotsOf(int& slots) const
{
    bool ok = false;
    // Empty text or text such as "12a" fails the conversion. The sign is tested before the cast,
    // since a negative number would turn into a huge size_t.
    slots = m_slots->text().trimmed().toInt(&ok);
    return ok && slots >= 0 && size_t(slots) <= CUnitActSpell::kMaxSlots;
}

bool CPageSpell::OnKillActive()
{
    int slots = 0;
    // Before OnInitDialog there is no edit to judge, so leaving is allowed.
    if (!m_slots || SlotsOf(slots))
        return true;
    return PageFieldCheck::Refuse(m_slots, 0, (long long)CUnitActSpell::kMaxSlots);
}

bool CPageSpell::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActSpell*>(sheet->m_pUnit) : nullptr;
    int slots = 0;
    if (action && m_slots && SlotsOf(slots)) {
        if (m_choice->checkedId() >= 0)
            action->m_operand = m_choice->checkedId();
        // Runs on each apply with a valid number, even an unchanged one, so existing slots are
        // reset then too.
        action->ResetSlots(size_t(slots));
    }
    return CPropertyPage::OnApply();
}
