/*
 * Implements the pages for the buzzer, the LCD backlight, the clock and the LED light bytes. The
 * first three load m_setup into their controls and pass it back through UnitRecord::FromPage. The
 * light page keeps its working values as texts in a list box, edited in place by one line edit
 * that is moved over the chosen row, and turns them into bytes on apply. ActionOf gives each page
 * its unit, or null when there is no sheet or the unit has another type.
 */
#include "units/actions/ui/PageDevices.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/Property.h"
#include "units/actions/UnitActBeep.h"
#include "units/actions/UnitActLcd.h"
#include "units/actions/UnitActLight.h"
#include "units/actions/UnitActRtc.h"
#include "units/actions/ui/DecimalEdit.h"
#include "units/actions/ui/RadioRow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cstdlib>

namespace {

template <class T> T* ActionOf(QWidget* page)
{
    CProperty* sheet = CProperty::Of(page);
    return sheet ? dynamic_cast<T*>(sheet->m_pUnit) : nullptr;
}

// Reacts to the user's clicks, not to a selection made by code, so loading a page does not mark
// it.
void MarkOnClick(CPropertyPage* page, QButtonGroup* group)
{
    QObject::connect(group, &QButtonGroup::buttonClicked, page, [page] { page->SetModified(); });
}

// A choice that no button shows (a stored value beyond the buttons) stays.
void TakeChoice(const QButtonGroup* group, int32_t& into)
{
    if (group->checkedId() >= 0)
        into = group->checkedId();
}

} // namespace

// ---- buzzer --------------------------------------------------------------------

CPageBeep::CPageBeep(const SPageBeepSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Buzzer"), parent)
    , m_setup(setup)
{
    setObjectName("CPageBeep");
}

void CPageBeep::OnInitDialog()
{
    QHBoxLayout* first = RadioRow(this, m_first, {{"1330", tr("&Short")}, {"1331", tr("&Long")}}, m_setup.first);
    QHBoxLayout* second = RadioRow(this, m_second, {{"1332", tr("&Once")}, {"1333", tr("&Repeat")}}, m_setup.second);
    MarkOnClick(this, m_first);
    MarkOnClick(this, m_second);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Sound:"), first);
    form->addRow(tr("Times:"), second);
}

bool CPageBeep::OnApply()
{
    auto* action = ActionOf<CUnitActBeep>(this);
    // The group is null until OnInitDialog has run; in that case nothing is stored and the base
    // class decides the result.
    if (action && m_first) {
        TakeChoice(m_second, m_setup.second);
        TakeChoice(m_first, m_setup.first);
        UnitRecord::FromPage(*action, CUnitActBeep::Page(), m_setup);
    }
    return CPropertyPage::OnApply();
}

// ---- LCD -----------------------------------------------------------------------

CPageLcd::CPageLcd(const SPageLcdSetup& setup, QWidget* parent)
    : CPropertyPage(tr("LCD"), parent)
    , m_setup(setup)
{
    setObjectName("CPageLcd");
}

void CPageLcd::OnInitDialog()
{
    QHBoxLayout* choice = RadioRow(this, m_choice, {{"1332", tr("Backlight &on")}, {"1333", tr("Backlight o&ff")}},
                                   m_setup.choice);
    MarkOnClick(this, m_choice);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Display:"), choice);
}

bool CPageLcd::OnApply()
{
    auto* action = ActionOf<CUnitActLcd>(this);
    // As on the buzzer page, a page not yet built leaves the action alone.
    if (action && m_choice) {
        TakeChoice(m_choice, m_setup.choice);
        UnitRecord::FromPage(*action, CUnitActLcd::Page(), m_setup);
    }
    return CPropertyPage::OnApply();
}

// ---- clock ---------------------------------------------------------------------

CPageRtc::CPageRtc(const SPageRtcSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Clock"), parent)
    , m_setup(setup)
{
    setObjectName("CPageRtc");
}

void CPageRtc::OnInitDialog()
{
    m_selection = new QComboBox(this);
    m_selection->setObjectName("9042");
    m_selection->addItems({tr("Year"), tr("Month"), tr("Day"), tr("Hour"), tr("Minute"), tr("Second"), tr("Week day")});
    // The seven entries take the values 0 to 6. A stored 7 selects nothing, and OnApply then keeps
    // it.
    m_selection->setCurrentIndex(m_setup.selection >= 0 && m_setup.selection < m_selection->count() ? m_setup.selection
                                                                                                      : -1);
    connect(m_selection, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    m_number = DecimalEdit(this, "1323", m_setup.number);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Set:"), m_selection);
    form->addRow(tr("&Number:"), m_number);
}

bool CPageRtc::OnApply()
{
    // The base class runs first and its result is held for the end; a number that cannot be read
    // returns false whatever that result was.
    const bool result = CPropertyPage::OnApply();
    auto* action = ActionOf<CUnitActRtc>(this);
    if (!action || !m_selection)
        return result;
    // The test also protects the cast: without it, -1 would be stored as 255.
    if (m_selection->currentIndex() >= 0)
        m_setup.selection = uint8_t(m_selection->currentIndex());
    if (!ReadDecimal(m_number, m_setup.number, m_setup))
        return false;
    UnitRecord::FromPage(*action, CUnitActRtc::Page(), m_setup);
    return result;
}

// ---- LED light -----------------------------------------------------------------

CPageLight::CPageLight(const SPageLightSetup& setup, QWidget* parent)
    : CPropertyPage(tr("LED Light"), parent)
    , m_setup(setup)
{
    setObjectName("CPageLight");
}

// atoi gives 0 for text that does not start with a number. The cast keeps the low 8 bits, so 300
// would become 44; OnApply therefore checks the range before calling this.
uint8_t CPageLight::ByteOf(const QString& text) { return uint8_t(std::atoi(text.toStdString().c_str())); }

void CPageLight::OnInitDialog()
{
    m_list = new QListWidget(this);
    m_list->setObjectName("1129");
    for (uint8_t b : m_setup.bytes)
        m_list->addItem(QString::number(b));
    m_add = new QPushButton(tr("&Add"), this);
    m_add->setObjectName("3003");
    m_delete = new QPushButton(tr("&Delete"), this);
    m_delete->setObjectName("3004");
    // A child of the viewport, so that the rectangle from visualItemRect, given in viewport
    // coordinates, can be used directly as its geometry.
    m_edit = new QLineEdit(m_list->viewport());
    m_edit->setObjectName("1323");
    m_edit->hide();
    // Lets eventFilter see the edit lose the focus, which is what ends an entry.
    m_edit->installEventFilter(this);
    connect(m_add, &QPushButton::clicked, this, [this] {
        m_list->addItem("0");
        UpdateButtons();
        SetModified();
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // With no row selected, the last entry is removed.
        const int row = m_list->currentRow() >= 0 ? m_list->currentRow() : m_list->count() - 1;
        delete m_list->takeItem(row);
        UpdateButtons();
        SetModified();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { EditEntry(m_list->row(item)); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Bytes:"), m_list);
    form->addRow(buttons);
    UpdateButtons();
}

void CPageLight::UpdateButtons()
{
    // Deletion is blocked during an edit because removing a row could shift the one m_editing
    // refers to. Adding stays possible, since new entries go to the end.
    m_delete->setEnabled(m_list->count() > 0 && m_editing < 0);
    m_add->setEnabled(m_list->count() < CUnitActLight::kMaxBytes);
}

void CPageLight::EditEntry(int row)
{
    QListWidgetItem* item = m_list->item(row);
    if (!item)
        return;
    // m_editing holds the row being edited, with -1 meaning none. EndEdit writes back to this row,
    // not to whichever row is current by then.
    m_editing = row;
    m_list->setCurrentRow(row);
    m_edit->setGeometry(m_list->visualItemRect(item));
    m_edit->setText(item->text());
    m_edit->show();
    m_edit->setFocus();
    UpdateButtons();
}

void CPageLight::EndEdit()
{
    if (m_editing < 0)
        return;
    const int row = m_editing;
    // Cleared before the edit is hidden: hiding it can take the focus away and call EndEdit again,
    // and that second call must return at the check above.
    m_editing = -1;
    if (QListWidgetItem* item = m_list->item(row)) {
        const QString text = m_edit->text().trimmed();
        // An emptied entry becomes 0 instead of leaving a blank row; other text is kept as typed
        // and checked in OnApply.
        item->setText(text.isEmpty() ? QString("0") : text);
    }
    m_edit->hide();
    UpdateButtons();
    SetModified();
}

bool CPageLight::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut)
        EndEdit();
    // The event is passed on, so the line edit still does its own focus handling.
    return CPropertyPage::eventFilter(watched, event);
}

bool CPageLight::OnApply()
{
    auto* action = ActionOf<CUnitActLight>(this);
    if (action && m_list) {
        // Apply can come while the edit is still open, for example from the keyboard, so its text
        // is first moved into the list. With no edit open this does nothing.
        EndEdit();
        // Each entry is a byte of the panel: one beyond it is refused, its
        // row chosen, rather than cut (an entry that is no number reads 0).
        for (int i = 0; i < m_list->count(); ++i) {
            long long value = 0;
            if (PageFieldCheck::LeadingNumber(m_list->item(i)->text(), 10, value) && (value < 0 || value > 0xFF)) {
                m_list->setCurrentRow(i);
                return PageFieldCheck::Refuse(m_list, 0, 0xFF);
            }
        }
        // Converted in a second pass, after all entries have been checked, so a refusal leaves the
        // action's bytes unchanged.
        std::vector<uint8_t> bytes;
        for (int i = 0; i < m_list->count(); ++i)
            bytes.push_back(ByteOf(m_list->item(i)->text()));
        action->SetBytes(std::move(bytes));
    }
    return CPropertyPage::OnApply();
}
