/*
 * Edits the messages of a unit in a working copy, m_edit, and passes it to the unit only on apply.
 * The list chooses a message and ShowMessage fills the detail controls; colour, value and bit go
 * into the chosen entry at once, while typed text waits in the field until CommitText takes it.
 * m_showing is set while the code fills controls, so that their signals do not pass for edits.
 * m_shownRow and m_textTyped record which message has text waiting, so a step that moves or
 * removes messages must first commit or drop that text.
 */
#include "inhouse/ui/PageMessages.h"

#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/Property.h"
#include "model/PageObjectCommonSetup.h"
#include "platform/CodePage.h"
#include "platform/PropertySheetService.h"
#include "units/data/UnitVar.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The range is set before the value, because a new QSpinBox runs from 0 to 99 and would cut a
// value of 500 to 99. A value outside the given range is shown as the nearest end.
QSpinBox* SpinBox(const char* name, int min, int max, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(min, max);
    box->setValue(std::clamp(value, min, max));
    return box;
}

QPushButton* Button(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// Gives an empty text unless the message follows a bit and has a variable, which leaves the
// address button blank.
QString AddressText(const SMessageEdit& e)
{
    return e.followsBit && e.variable ? CCodePage::ToQString(e.variable->FormatAddress()) : QString();
}

} // namespace

CPageMessages::CPageMessages(const SPageMessagesSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Messages"), parent)
    , m_edit(setup.Copy())
{
    setObjectName("CPageMessages");
}

void CPageMessages::OnInitDialog()
{
    auto* settings = new QGroupBox(tr("Settings"), this);
    auto* form = new QFormLayout(settings);
    // A setting keeps its stored value until the user changes it, also one
    // that the box cannot show.
    auto track = [this](QSpinBox* box, int& field) {
        // SpinBox has already set its value by now, so a clamped value is not written back: a
        // stored 300 in a box up to 255 shows 255 and stays 300. The reference to the field stays
        // good after an apply, because OnApply assigns to m_edit and the member itself stays in
        // place.
        connect(box, &QSpinBox::valueChanged, this, [this, &field](int value) {
            field = value;
            Changed();
        });
    };
    if (m_edit.marquee) {
        m_scroll = new QCheckBox(tr("&Scroll"), settings);
        m_scroll->setObjectName("scroll");
        m_scroll->setChecked(m_edit.scroll != 0);
        connect(m_scroll, &QCheckBox::clicked, this, [this](bool on) {
            m_edit.scroll = on ? 1 : 0;
            Changed();
        });
        // The length is stored in 16 bits and goes to the panel in its
        // value width: the box takes what both hold.
        const SPropertyPageSetup::SLimit* lengthLimit = m_edit.LimitOf(&m_edit.length);
        // A limit of 255 gives a box up to 255, a limit of 100000 one up to 65535; without a limit
        // 65535 applies.
        const int lengthMost = lengthLimit ? int(std::min<long long>(65535, lengthLimit->high)) : 65535;
        m_length = SpinBox("length", 0, lengthMost, m_edit.length, settings);
        m_byteSetting = SpinBox("byteSetting", 0, 255, m_edit.byteSetting, settings);
        form->addRow(QString(), m_scroll);
        form->addRow(tr("&Length:"), m_length);
        form->addRow(tr("Panel &setting:"), m_byteSetting);
        track(m_length, m_edit.length);
        track(m_byteSetting, m_edit.byteSetting);
    } else {
        m_settingA = SpinBox("settingA", 0, 65535, m_edit.settingA, settings);
        m_settingB = SpinBox("settingB", 0, 255, m_edit.settingB, settings);
        form->addRow(tr("Panel setting &A:"), m_settingA);
        form->addRow(tr("Panel setting &B:"), m_settingB);
        track(m_settingA, m_edit.settingA);
        track(m_settingB, m_edit.settingB);
    }

    m_list = new QListWidget(this);
    m_list->setObjectName("messages");
    m_add = Button("addMessage", tr("&Add"), this);
    m_delete = Button("deleteMessage", tr("&Delete"), this);
    m_up = Button("upMessage", tr("&Up"), this);
    m_down = Button("downMessage", tr("Do&wn"), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_add, m_delete, m_up, m_down})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* detail = new QGroupBox(tr("Message"), this);
    m_text = new QLineEdit(detail);
    m_text->setObjectName("messageText");
    m_color = new CColorComboBox(detail);
    m_color->setObjectName("messageColor");
    m_color->SetColorSource(m_edit.palette);
    m_value = SpinBox("messageValue", 0, 255, 0, detail);
    m_bit = new QCheckBox(tr("Shown while a &bit is on"), detail);
    m_bit->setObjectName("messageBit");
    m_address = Button("messageAddress", QString(), detail);
    auto* detailForm = new QFormLayout(detail);
    detailForm->addRow(tr("&Text:"), m_text);
    detailForm->addRow(tr("&Colour:"), m_color);
    detailForm->addRow(tr("&Value:"), m_value);
    auto* bitRow = new QHBoxLayout;
    bitRow->addWidget(m_bit);
    bitRow->addWidget(m_address, 1);
    detailForm->addRow(bitRow);

    auto* grid = new QGridLayout(this);
    grid->addWidget(settings, 0, 0, 1, 2);
    grid->addWidget(m_list, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(detail, 2, 0, 1, 2);
    grid->setRowStretch(1, 1);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        // The message left behind keeps what was typed; one whose text
        // cannot be kept stays chosen.
        if (!m_showing && !CommitText()) {
            // The signal is blocked while the old row is chosen again, since this handler would
            // otherwise run once more and refuse the same text a second time.
            QSignalBlocker block(m_list);
            m_list->setCurrentRow(m_shownRow);
            return;
        }
        ShowMessage();
    });
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_up, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMove(1); });
    // A typed text is taken when the message is left or the page applied:
    // whole, in the project's code page, or refused.
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (Current()) {
            m_textTyped = true;
            // Only the label follows the typing; the message itself is unchanged until CommitText.
            // The text is filled in last, so a "%1" typed by the user is not taken for the
            // number's place.
            m_list->currentItem()->setText(QStringLiteral("%1: %2").arg(m_list->currentRow() + 1).arg(text));
            Changed();
        }
    });
    connect(m_color, &QComboBox::currentIndexChanged, this, [this] {
        SMessageEdit* e = Current();
        if (m_showing || !e)
            return;
        const uint32_t color = m_color->GetCurColor();
        // The index can change without the colour changing, and then the page is not marked as
        // modified.
        if (color != e->color) {
            e->color = color;
            Changed();
        }
    });
    connect(m_value, &QSpinBox::valueChanged, this, [this](int value) {
        SMessageEdit* e = Current();
        if (m_showing || !e)
            return;
        e->value = value;
        Changed();
    });
    connect(m_bit, &QCheckBox::clicked, this, [this](bool on) {
        SMessageEdit* e = Current();
        if (!e)
            return;
        // Clearing the box keeps the variable in the working copy, so ticking it again brings back
        // the same address. A new variable is made only when the message has none.
        e->followsBit = on;
        if (on && !e->variable)
            e->variable = m_edit.NewVariable();
        // Enables or disables the address button and renews its text; text typed but not yet taken
        // survives this call.
        ShowMessage();
        Changed();
    });
    connect(m_address, &QPushButton::clicked, this, [this] { OnEditAddress(); });

    FillList();
    if (!m_edit.messages.empty())
        m_list->setCurrentRow(0);
    // Needed when there are no messages: no row change is reported then, and the detail controls
    // still have to be emptied and disabled.
    ShowMessage();
}

// Expects a valid zero-based index and numbers the rows from 1, so index 0 is shown as "1: ...".
QString CPageMessages::RowText(size_t i) const
{
    const SMessageEdit& e = m_edit.messages[i];
    const QString text = e.hasText ? CCodePage::ToQString(e.text) : tr("(no text)");
    return QStringLiteral("%1: %2").arg(i + 1).arg(text);
}

// Rebuilds the rows and chooses the same row number again, whichever message is there now. If that
// row no longer exists, choosing another is left to the caller.
void CPageMessages::FillList()
{
    const int row = m_list->currentRow();
    // Clearing the list changes the current row; with m_showing set, the handler neither commits
    // text nor shows a half-filled list.
    m_showing = true;
    m_list->clear();
    for (size_t i = 0; i < m_edit.messages.size(); ++i)
        m_list->addItem(RowText(i));
    m_showing = false;
    if (row >= 0 && row < m_list->count())
        m_list->setCurrentRow(row);
}

// Gives null when no row is chosen or the list is not built yet. The pointer leads into the
// vector, so it must not be kept across adding or deleting a message.
SMessageEdit* CPageMessages::Current()
{
    const int row = m_list ? m_list->currentRow() : -1;
    return row >= 0 && size_t(row) < m_edit.messages.size() ? &m_edit.messages[size_t(row)] : nullptr;
}

void CPageMessages::ShowMessage()
{
    // Filling the controls below sends signals that can lead back here; the flag ends such a call
    // at once.
    if (m_showing)
        return;
    m_showing = true;
    const SMessageEdit* e = Current();
    const int row = m_list->currentRow();
    // The same message shown again (its bit or address changed): what was
    // typed for it stays in the field, to be taken when it is left.
    const bool keepTyped = m_textTyped && row == m_shownRow && e && e->hasText;
    const QString typed = m_text->text();
    m_shownRow = row;
    m_textTyped = false;
    m_delete->setEnabled(e != nullptr);
    m_up->setEnabled(e && row > 0);
    m_down->setEnabled(e && row + 1 < m_list->count());
    // At most 65535 messages: the button goes off when that number is reached.
    m_add->setEnabled(m_edit.messages.size() < 0xFFFF);
    m_text->setEnabled(e && e->hasText);
    m_color->setEnabled(e && e->hasText);
    m_value->setEnabled(e != nullptr);
    m_bit->setEnabled(e != nullptr);
    PageTextCheck::Show(m_text, e && e->hasText ? e->text : std::string());
    if (keepTyped) {
        // setText does not send textEdited, so the flag has to be set again by hand or the waiting
        // text would be lost when the message is left.
        m_text->setText(typed);
        m_textTyped = true;
    }
    if (e && e->hasText)
        m_color->SetCurColor(e->color);
    m_value->setValue(e ? e->value : 0);
    m_bit->setChecked(e && e->followsBit);
    m_address->setEnabled(e && e->followsBit && e->variable);
    m_address->setText(e ? AddressText(*e) : QString());
    m_showing = false;
}

// Takes waiting text into the message it was typed for. It goes by m_shownRow and not by the
// list's current row, because during a row change the list already points at the next message.
// False means the text was refused and is still waiting.
bool CPageMessages::CommitText()
{
    if (!m_textTyped)
        return true;
    if (m_shownRow < 0 || size_t(m_shownRow) >= m_edit.messages.size()) {
        m_textTyped = false;
        return true;
    }
    SMessageEdit& e = m_edit.messages[size_t(m_shownRow)];
    if (!PageTextCheck::Read(m_text, e.text, size_t(SPageMessagesSetup::kMaxTextBytes)))
        return false;
    m_textTyped = false;
    // Replaces the label made while typing with one built from the bytes now stored.
    if (QListWidgetItem* item = m_list->item(m_shownRow))
        item->setText(RowText(size_t(m_shownRow)));
    return true;
}

void CPageMessages::OnAdd()
{
    if (!CommitText())
        return;
    SMessageEdit e;
    // The number is the new message's place: with three messages present it is called "Message 4".
    e.text = CCodePage::FromQString(tr("Message %1").arg(m_edit.messages.size() + 1));
    // The second palette colour is used if there is one; a shorter palette leaves the entry's
    // default colour.
    if (m_edit.palette.size() > 1)
        e.color = m_edit.palette[1];
    m_edit.messages.push_back(std::move(e));
    FillList();
    m_list->setCurrentRow(m_list->count() - 1);
    Changed();
}

void CPageMessages::OnDelete()
{
    const int row = m_list->currentRow();
    if (row < 0 || size_t(row) >= m_edit.messages.size())
        return;
    // What was typed for the message deleted goes with it.
    m_textTyped = false;
    m_edit.messages.erase(m_edit.messages.begin() + row);
    FillList();
    // The message that followed takes over the row, or the new last one does: deleting row 2 of
    // three chooses row 1. Deleting the only message gives -1, no choice.
    m_list->setCurrentRow(std::min(row, m_list->count() - 1));
    // If the row number stays the same, choosing it reports no change, so the details are renewed
    // explicitly.
    ShowMessage();
    Changed();
}

// Swaps the message with its neighbour, -1 for up and 1 for down. The text is committed before the
// swap, because m_shownRow would afterwards refer to the other message.
void CPageMessages::OnMove(int step)
{
    const int row = m_list->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= m_list->count() || !CommitText())
        return;
    std::swap(m_edit.messages[size_t(row)], m_edit.messages[size_t(to)]);
    FillList();
    // FillList has gone back to the old row number, where the neighbour now is; this follows the
    // moved message.
    m_list->setCurrentRow(to);
    Changed();
}

void CPageMessages::OnEditAddress()
{
    SMessageEdit* e = Current();
    if (!e || !e->variable)
        return;
    SPropertySheetRequest request;
    request.sheet = "CNoApplySheet";
    request.caption = tr("Bit of message %1").arg(m_list->currentRow() + 1);
    auto address = std::make_shared<SPageObjectCommonSetup>();
    address->AddItem(20, 10);
    address->AddStation(0);
    address->AddObject(0);
    // The address page is given the entry's own variable, so the new address is read from there by
    // ShowMessage afterwards.
    address->SetVar(0, e->variable.get());
    request.AddPage("CPageObjectCommon", std::move(address));
    request.subject = static_cast<CUnit*>(e->variable.get());
    request.owner = this;
    request.applyButton = false;
    // Without a positive result the button text and the modified state stay as they are.
    if (!CPropertySheetService::Show(request))
        return;
    ShowMessage();
    Changed();
}

void CPageMessages::Changed()
{
    if (!m_showing)
        SetModified();
}

// Leaving the page takes the waiting text too, and a refused text is reported as false.
bool CPageMessages::OnKillActive() { return CommitText(); }

bool CPageMessages::OnApply()
{
    // Comes before the test for changes, so a refused text stops the apply in every case.
    if (!CommitText())
        return false;
    CProperty* sheet = CProperty::Of(this);
    if (!sheet || !sheet->m_pUnit || !IsModified() || !m_list)
        return CPropertyPage::OnApply();
    SPageMessagesSetup::Apply(*sheet->m_pUnit, m_edit);
    // Go on from what the unit holds now (new messages have their places).
    std::vector<uint32_t> palette = std::move(m_edit.palette);
    // This overwrites the whole working copy, which is why the palette is taken out before and put
    // back after.
    m_edit = SPageMessagesSetup::Of(*sheet->m_pUnit);
    m_edit.palette = std::move(palette);
    // Rebuilds the rows from the fresh copy, since the old labels and details belong to the
    // entries just replaced.
    FillList();
    ShowMessage();
    return CPropertyPage::OnApply();
}
