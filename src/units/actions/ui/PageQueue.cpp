/*
 * Builds the property pages for the queue actions and moves their numbers and modes between the
 * controls and the edited action. In each page OnInitDialog fills the controls from the page's own
 * m_setup, and OnApply reads them back into it and then hands it to the action through
 * UnitRecord::FromPage. SQueueEdits carries the five queue numbers for both the queue page and the
 * pick page, so these two share one reading order. A refused number ends the apply with false
 * before that page's setup is stored.
 */
#include "units/actions/ui/PageQueue.h"

#include "inhouse/ui/Property.h"
#include "units/actions/UnitActQueueLocate.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/actions/UnitActQueueSearch.h"
#include "units/actions/ui/DecimalEdit.h"
#include "units/actions/ui/RadioRow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {

// Null both when the page sits in no sheet and when the sheet edits a unit of another type, so
// callers need one test only.
template <class T> T* Edited(CPropertyPage* page)
{
    CProperty* sheet = CProperty::Of(page);
    return sheet ? dynamic_cast<T*>(sheet->m_pUnit) : nullptr;
}

// Entries of the pick mode list; the fifth sends the mode value.
constexpr int kPickModes = 5;

} // namespace

void SQueueEdits::Create(CPropertyPage* page, QFormLayout* form, const SPageQueueSetup& setup)
{
    // The object names do not rise with the parameters: parameter 1 is 1296, while 2 to 4 are 1292
    // to 1294.
    operand = DecimalEdit(page, "1302", setup.operand);
    params[0] = DecimalEdit(page, "1296", setup.param1);
    params[1] = DecimalEdit(page, "1292", setup.param2);
    params[2] = DecimalEdit(page, "1293", setup.param3);
    params[3] = DecimalEdit(page, "1294", setup.param4);
    form->addRow(QObject::tr("&Queue:"), operand);
    form->addRow(QObject::tr("Parameter &1:"), params[0]);
    form->addRow(QObject::tr("Parameter &2:"), params[1]);
    form->addRow(QObject::tr("Parameter &3:"), params[2]);
    form->addRow(QObject::tr("Parameter &4:"), params[3]);
}

bool SQueueEdits::Apply(CPropertyPage* page, SPageQueueSetup& setup) const
{
    auto* action = Edited<CUnitActQueue>(page);
    // Without a matching action, or before Create has made the edits, there is nothing to store,
    // and that counts as success.
    if (!action || !operand)
        return true;
    if (!ReadDecimal(operand, setup.operand, setup))
        return false;
    if (!ReadDecimal(params[0], setup.param1, setup))
        return false;
    if (!ReadDecimal(params[1], setup.param2, setup))
        return false;
    if (!ReadDecimal(params[2], setup.param3, setup))
        return false;
    if (!ReadDecimal(params[3], setup.param4, setup))
        return false;
    // Reached only when all five numbers were accepted, so a refusal halfway leaves the action as
    // it was.
    UnitRecord::FromPage(*action, CUnitActQueue::Page(), setup);
    return true;
}

CPageQueue::CPageQueue(const SPageQueueSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Queue"), parent)
    , m_setup(setup)
{
    setObjectName("CPageQueue");
}

void CPageQueue::OnInitDialog() { m_edits.Create(this, new QFormLayout(this), m_setup); }

bool CPageQueue::OnApply()
{
    if (!m_edits.Apply(this, m_setup))
        return false;
    return CPropertyPage::OnApply();
}

CPageLocate::CPageLocate(const SPageLocateSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Locate"), parent)
    , m_setup(setup)
{
    setObjectName("CPageLocate");
}

void CPageLocate::OnInitDialog()
{
    m_value1 = DecimalEdit(this, "1323", m_setup.value1);
    m_value2 = DecimalEdit(this, "1354", m_setup.value2);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Position:"), m_value1);
    form->addRow(tr("&Count:"), m_value2);
}

bool CPageLocate::OnApply()
{
    // m_value1 is null until OnInitDialog has run, so testing it covers both edits. The base apply
    // below still runs when this block is skipped.
    if (auto* action = Edited<CUnitActQueueLocate>(this); action && m_value1) {
        if (!ReadDecimal(m_value1, m_setup.value1, m_setup))
            return false;
        if (!ReadDecimal(m_value2, m_setup.value2, m_setup))
            return false;
        UnitRecord::FromPage(*action, CUnitActQueueLocate::Page(), m_setup);
    }
    return CPropertyPage::OnApply();
}

CPagePick::CPagePick(const SPagePickSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Pick"), parent)
    , m_setup(setup)
{
    setObjectName("CPagePick");
}

void CPagePick::OnInitDialog()
{
    auto* form = new QFormLayout(this);
    // Placed first so that the five queue rows stand above the page's own rows in the shared form.
    m_edits.Create(this, form, m_setup.queue);
    m_wordA = DecimalEdit(this, "1295", m_setup.wordA);
    m_mode = new QComboBox(this);
    m_mode->setObjectName("9014");
    m_mode->addItems({tr("First"), tr("Last"), tr("Next"), tr("Previous"), tr("By value")});
    // A stored mode past the list still shows and is kept.
    for (int i = kPickModes; i <= m_setup.mode; ++i)
        m_mode->addItem(QString::number(i));
    // Rows and mode values are the same numbers. A stored mode of 7 has added rows 5, 6 and 7
    // above, so row 7 exists to be selected.
    m_mode->setCurrentIndex(m_setup.mode);
    // The signal also fires for changes made in code, so it is connected only once the stored mode
    // is selected.
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    m_modeValue = DecimalEdit(this, "1348", m_setup.modeValue);
    form->addRow(tr("&Word:"), m_wordA);
    form->addRow(tr("&Mode:"), m_mode);
    form->addRow(tr("Mode &value:"), m_modeValue);
}

bool CPagePick::OnApply()
{
    auto* action = Edited<CUnitActQueuePick>(this);
    if (action && m_wordA) {
        // The queue edits come last because their Apply stores into an action by itself; a refused
        // word or mode value stops the chain before that. Apply also refreshes m_setup.queue,
        // which is part of the setup stored below.
        if (!ReadDecimal(m_wordA, m_setup.wordA, m_setup) ||
            !ReadDecimal(m_modeValue, m_setup.modeValue, m_setup) || !m_edits.Apply(this, m_setup.queue))
            return false;
        m_setup.mode = m_mode->currentIndex() & 0xFF;
        UnitRecord::FromPage(*action, CUnitActQueuePick::Page(), m_setup);
    }
    return CPropertyPage::OnApply();
}

CPageSearch::CPageSearch(const SPageSearchSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Search"), parent)
    , m_setup(setup)
{
    setObjectName("CPageSearch");
}

void CPageSearch::OnInitDialog()
{
    // RadioRow supplies the button group through m_mode, so it has to run before the connect that
    // uses it.
    QHBoxLayout* modes = RadioRow(this, m_mode, {{"9044", tr("&Forward")}, {"9043", tr("&Backward")}}, m_setup.mode);
    connect(m_mode, &QButtonGroup::buttonClicked, this, [this] { SetModified(); });
    auto* form = new QFormLayout(this);
    form->addRow(tr("Direction:"), modes);
}

bool CPageSearch::OnApply()
{
    // checkedId is -1 while no button is chosen; the stored mode then stays untouched.
    if (auto* action = Edited<CUnitActQueueSearch>(this); action && m_mode && m_mode->checkedId() >= 0) {
        m_setup.mode = m_mode->checkedId() & 0xFF;
        UnitRecord::FromPage(*action, CUnitActQueueSearch::Page(), m_setup);
    }
    return CPropertyPage::OnApply();
}
