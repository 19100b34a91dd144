/*
 * Shows and stores the settings of a rotate action, whose values come either as a list or as a
 * range. OnInitDialog builds the controls from the setup, and ShowForm enables the edits of the
 * chosen form. OnKillActive checks the length of the list, while OnApply reads all numbers into
 * locals before it changes the action. The extended variant differs in its object name and in
 * offering the option as two radio buttons instead of a check box.
 */
#include "units/actions/ui/PageAnimalRotate.h"

#include "inhouse/ui/Property.h"
#include "platform/MessageBoxCodes.h"
#include "platform/MessageService.h"
#include "units/actions/UnitActAnimal.h"
#include "units/actions/ui/DecimalEdit.h"
#include "units/actions/ui/RadioRow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

#include <climits>

namespace {

// Any value but 0 ticks the box. The connection is made after setChecked and listens to clicks, so
// the initial state does not mark the page modified.
QCheckBox* Check(CPropertyPage* page, const char* id, const QString& text, int value)
{
    auto* box = new QCheckBox(text, page);
    box->setObjectName(id);
    box->setChecked(value != 0);
    QObject::connect(box, &QCheckBox::clicked, page, [page] { page->SetModified(); });
    return box;
}

} // namespace

CPageAnimalRotate::CPageAnimalRotate(const SPageRotateSetup& setup, QWidget* parent)
    : CPageAnimalRotate(setup, false, parent)
{
}

CPageAnimalRotate::CPageAnimalRotate(const SPageRotateSetup& setup, bool extended, QWidget* parent)
    : CPropertyPage(tr("Rotate"), parent)
    , m_setup(setup)
    , m_extended(extended)
{
    setObjectName(extended ? "CPageAnimalRotateEx" : "CPageAnimalRotate");
}

void CPageAnimalRotate::OnInitDialog()
{
    m_second = Check(this, "9385", tr("&Run"), m_setup.second);
    m_flag = Check(this, "9386", tr("&Flag"), m_setup.flag);
    m_operand = Check(this, "9398", tr("&Switch"), m_setup.operand);
    auto* form = new QFormLayout(this);
    form->addRow(m_second);
    form->addRow(m_flag);
    if (m_extended) {
        QHBoxLayout* row = RadioRow(this, m_optionEx, {{"9502", tr("Option &0")}, {"9503", tr("Option &1")}},
                                    m_setup.option);
        connect(m_optionEx, &QButtonGroup::buttonClicked, this, [this] { SetModified(); });
        form->addRow(tr("Option:"), row);
    } else {
        m_option = Check(this, "9384", tr("&Option"), m_setup.option);
        // Set once by hand, since the connection below acts only on a click. Disabling the box
        // does not clear its tick, and OnApply stores the tick either way.
        m_option->setEnabled(m_flag->isChecked());
        connect(m_flag, &QCheckBox::clicked, this, [this] { m_option->setEnabled(m_flag->isChecked()); });
        form->addRow(m_option);
    }
    form->addRow(m_operand);
    m_number = DecimalEdit(this, "2007", m_setup.number);
    form->addRow(tr("&Number:"), m_number);
    // These two need no button group: Qt makes radio buttons with the same parent exclude each
    // other, and leaves out those that belong to a group, as the option buttons do.
    m_listForm = new QRadioButton(tr("&List of values"), this);
    m_listForm->setObjectName("9142");
    m_rangeForm = new QRadioButton(tr("&Range"), this);
    m_rangeForm->setObjectName("9141");
    // Only the low byte of the mode counts: 1 and 257 both open as a range, and any other low byte
    // as a list.
    const bool range = uint8_t(m_setup.mode) == 1;
    (range ? m_rangeForm : m_listForm)->setChecked(true);
    connect(m_listForm, &QRadioButton::clicked, this, [this] { ShowForm(false); });
    connect(m_rangeForm, &QRadioButton::clicked, this, [this] { ShowForm(true); });
    auto* forms = new QHBoxLayout;
    forms->addWidget(m_listForm);
    forms->addWidget(m_rangeForm);
    form->addRow(forms);
    m_start = DecimalEdit(this, "1017", m_setup.rangeStart);
    m_end = DecimalEdit(this, "1116", m_setup.rangeEnd);
    form->addRow(tr("&Start:"), m_start);
    form->addRow(tr("&End:"), m_end);
    m_list = new QLineEdit(QString::fromStdString(m_setup.list), this);
    m_list->setObjectName("9024");
    connect(m_list, &QLineEdit::textChanged, this, [this] { SetModified(); });
    form->addRow(tr("&Values:"), m_list);
    // Comes last because it touches both range edits and the list, which must exist by then.
    ShowForm(range);
}

void CPageAnimalRotate::ShowForm(bool range)
{
    m_start->setEnabled(range);
    m_end->setEnabled(range);
    m_list->setEnabled(!range);
}

bool CPageAnimalRotate::OnKillActive()
{
    // The list is counted only when it is the chosen form; a page whose controls were never built
    // has nothing to check.
    if (!m_list || m_rangeForm->isChecked() ||
        CUnitActAnimal::CountValueItems(m_list->text().toStdString()) <= CUnitActAnimal::kMaxValues)
        return true;
    CMessageService::MessageBox(tr("The list holds at most %1 values.").arg(CUnitActAnimal::kMaxValues),
                                MB_OK | MB_ICONEXCLAMATION);
    m_list->setFocus();
    return false;
}

bool CPageAnimalRotate::OnApply()
{
    // The base class's answer is kept and returned at the end, except that a refused number
    // answers false.
    const bool result = CPropertyPage::OnApply();
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActAnimal*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_list)
        return result;
    // The range's ends as typed, within the 16 bits the panel holds them in;
    // nothing is stored while one is refused.
    int32_t start = action->m_rangeStart, end = action->m_rangeEnd, number = action->m_number;
    // The range's ends are read only while the range is chosen. A refused start skips the reading
    // of the end, so the user gets one message at a time.
    if (m_rangeForm->isChecked() && (!ReadDecimal(m_start, start, 0, CUnitActAnimal::kMaxRangeValue) ||
                                     !ReadDecimal(m_end, end, 0, CUnitActAnimal::kMaxRangeValue)))
        return false;
    // The number is kept in 32 bits, as the panel gets it.
    if (!ReadDecimal(m_number, number, INT32_MIN, INT32_MAX))
        return false;
    action->m_second = m_second->isChecked() ? 1 : 0;
    action->m_flag = m_flag->isChecked() ? 1 : 0;
    if (m_extended) {
        // checkedId is -1 when neither button is checked; the action then keeps the option it had.
        if (m_optionEx->checkedId() >= 0)
            action->m_optionValue = m_optionEx->checkedId();
    } else {
        // The box knows only 0 and 1: a stored option of 5 opens ticked and goes back as 1.
        action->m_optionValue = m_option->isChecked() ? 1 : 0;
    }
    action->m_operand = m_operand->isChecked() ? 1 : 0;
    action->m_number = number;
    // Only the chosen form is written. The action keeps its old list under a range and its old
    // ends under a list.
    if (m_rangeForm->isChecked()) {
        action->m_mode = 1;
        action->m_rangeStart = start;
        action->m_rangeEnd = end;
    } else {
        action->m_mode = 0;
        std::vector<int32_t> values = CUnitActAnimal::ParseValueList(m_list->text().toStdString());
        // Holds the limit here as well, without relying on OnKillActive having run: values past
        // the first kMaxValues are dropped.
        if (values.size() > CUnitActAnimal::kMaxValues)
            values.resize(CUnitActAnimal::kMaxValues);
        action->m_values = std::move(values);
    }
    return result;
}
