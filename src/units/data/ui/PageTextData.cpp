/*
 * Edits what a text unit displays: a number or a text, with its format, alignment, width and
 * display mode. The kind and the display mode decide which controls are enabled; OnInitDialog sets
 * the first state, and OnNumberKind, OnTextKind and OnDisplayMode change it as the user chooses.
 * OnApply collects the choices into the page's setup, checks the numbers that apply and the text,
 * and hands the setup to the unit only after these checks pass. A refusal part way leaves the unit
 * unchanged, though the choices already collected stay in the setup.
 */
#include "units/data/ui/PageTextData.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/WholeNumber.h"

#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/Property.h"
#include "model/UnitRecordLayout.h"
#include "platform/CodePage.h"
#include "platform/WinText.h"
#include "units/actions/ui/RadioRow.h"
#include "units/data/UnitText.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

#include <cstdint>
#include <climits>
#include <cstdlib>

namespace {

// Reads the leading digits and ignores the rest, so "12 px" gives 12 and a text without a number
// gives 0; the strict test is Accepts.
int TextToInt(const QString& text) { return std::atoi(text.toLatin1().constData()); }

// A number typed where the page reads it: all of the text must be one
// number, and it must fit the member's limit.
bool Accepts(QLineEdit* edit, const QString& text, const SPropertyPageSetup& setup, const void* member)
{
    long long value = 0;
    if (!PageFieldCheck::WholeNumber(text, 10, value)) {
        // A member without a limit is refused against the full signed 32-bit range.
        const SPropertyPageSetup::SLimit* limit = setup.LimitOf(member);
        return PageFieldCheck::RefuseTyped(edit, limit ? limit->low : INT32_MIN, limit ? limit->high : INT32_MAX);
    }
    return PageFieldCheck::Accepts(edit, value, setup, member);
}

} // namespace

CPageTextData::CPageTextData(const SPageTextDataSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Data"), parent)
    , m_setup(setup)
{
    setObjectName("CPageTextData");
}

void CPageTextData::OnInitDialog()
{
    auto* form = new QFormLayout(this);
    // RadioRow fills the group passed to it. The rest of the page relies on the ids being
    // positions in the row, as in button(0) for Number and format 2 for Float.
    form->addRow(tr("Kind:"), RadioRow(this, m_kind, {{"9027", tr("&Number")}, {"9028", tr("&Text")}}, m_setup.kind));
    form->addRow(tr("Format:"), RadioRow(this, m_format,
                                         {{"9003", tr("&Decimal")},
                                          {"9004", tr("&Hexadecimal")},
                                          {"9011", tr("&Float")},
                                          {"9005", tr("&Unsigned")}},
                                         m_setup.format));
    m_width = new QLineEdit(QString::number(m_setup.width), this);
    m_width->setObjectName("9029");
    m_decimals = new QLineEdit(QString::number(m_setup.decimals), this);
    m_decimals->setObjectName("9030");
    m_number = new QLineEdit(CCodePage::ToQString(m_setup.numberText), this);
    m_number->setObjectName("1323");
    m_text = new QLineEdit(this);
    m_text->setObjectName("1097");
    // The records carry at most 65534 bytes of text, checked when it is read.
    PageTextCheck::Show(m_text, m_setup.text);
    form->addRow(tr("&Width:"), m_width);
    form->addRow(tr("De&cimals:"), m_decimals);
    form->addRow(tr("N&umber:"), m_number);
    form->addRow(tr("T&ext:"), m_text);
    form->addRow(tr("Horizontal:"),
                 RadioRow(this, m_hAlign, {{"1143", tr("Left")}, {"1144", tr("Centre")}, {"1145", tr("Right")}},
                          m_setup.hAlign));
    form->addRow(tr("Vertical:"),
                 RadioRow(this, m_vAlign, {{"1146", tr("Top")}, {"1147", tr("Middle")}, {"1148", tr("Bottom")}},
                          m_setup.vAlign));
    m_leadingZeros = new QCheckBox(tr("&Leading zeros"), this);
    m_leadingZeros->setObjectName("9039");
    m_leadingZeros->setChecked(m_setup.leadingZeros != 0);
    m_systemFont = new QCheckBox(tr("&System font"), this);
    m_systemFont->setObjectName("1253");
    m_systemFont->setChecked(m_setup.systemFont != 0);
    form->addRow(QString(), m_leadingZeros);
    form->addRow(QString(), m_systemFont);
    m_displayMode = new QComboBox(this);
    m_displayMode->setObjectName("9501");
    m_displayMode->addItems({tr("Normal"), tr("Date and time"), tr("Password")});
    // Only 0 to 2 have an entry; another stored mode, such as 3, selects nothing.
    m_displayMode->setCurrentIndex(m_setup.displayMode >= 0 && m_setup.displayMode < 3 ? m_setup.displayMode : -1);
    m_timeFormat = new QComboBox(this);
    m_timeFormat->setObjectName("9463");
    m_timeFormat->addItems({"H:M:S", "D:H:M", "M-D H:M", "D:H:M:S", "M-D H:M:S", "Y-M-D H:M:S"});
    m_timeFormat->setCurrentIndex(m_setup.timeFormat >= 0 && m_setup.timeFormat < 6 ? m_setup.timeFormat : -1);
    form->addRow(tr("Dis&play:"), m_displayMode);
    form->addRow(tr("Date and ti&me:"), m_timeFormat);

    // Brings the controls in line with the stored kind. Text turns the number controls off, and
    // its date and time mode also swaps the text and width for the time format and leading zeros.
    // Number turns off only the text and the system font.
    if (m_setup.kind == 1) {
        EnableNumber(false);
        const bool dateTime = m_setup.displayMode == 1;
        m_text->setEnabled(!dateTime);
        m_width->setEnabled(!dateTime);
        m_leadingZeros->setEnabled(dateTime);
        m_timeFormat->setEnabled(dateTime);
    } else if (m_setup.kind == 0) {
        m_text->setEnabled(false);
        m_systemFont->setEnabled(false);
    }

    // The signals connected here answer the user, not setText or setCurrentIndex, so filling the
    // controls leaves the page unmodified, which OnApply depends on.
    connect(m_kind->button(0), &QAbstractButton::clicked, this, [this] { OnNumberKind(); });
    connect(m_kind->button(1), &QAbstractButton::clicked, this, [this] { OnTextKind(); });
    for (QButtonGroup* group : {m_format, m_hAlign, m_vAlign})
        connect(group, &QButtonGroup::idClicked, this, [this] { SetModified(); });
    connect(m_leadingZeros, &QAbstractButton::clicked, this, [this] { SetModified(); });
    connect(m_systemFont, &QAbstractButton::clicked, this, [this] { SetModified(); });
    for (QLineEdit* edit : {m_width, m_decimals, m_number, m_text})
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_displayMode, QOverload<int>::of(&QComboBox::activated), this, [this] { OnDisplayMode(); });
    connect(m_timeFormat, QOverload<int>::of(&QComboBox::activated), this, [this] { SetModified(); });
}

// Covers the format, the number and the decimals; the width is left out because a text can use it
// as well.
void CPageTextData::EnableNumber(bool number)
{
    for (int i = 0; i < 4; ++i)
        if (QAbstractButton* b = m_format->button(i))
            b->setEnabled(number);
    m_number->setEnabled(number);
    m_decimals->setEnabled(number);
}

void CPageTextData::OnNumberKind()
{
    EnableNumber(true);
    m_leadingZeros->setEnabled(true);
    m_systemFont->setEnabled(false);
    m_text->setEnabled(false);
    SetModified();
}

void CPageTextData::OnTextKind()
{
    EnableNumber(false);
    m_leadingZeros->setEnabled(false);
    m_systemFont->setEnabled(true);
    m_text->setEnabled(true);
    SetModified();
}

// Date and time, entry 1, takes the time format and leading zeros; the other modes take the text
// and width instead.
void CPageTextData::OnDisplayMode()
{
    const bool dateTime = m_displayMode->currentIndex() == 1;
    m_timeFormat->setEnabled(dateTime);
    m_leadingZeros->setEnabled(dateTime);
    m_text->setEnabled(!dateTime);
    m_width->setEnabled(!dateTime);
    SetModified();
}

bool CPageTextData::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* text = sheet ? dynamic_cast<CUnitText*>(sheet->m_pUnit) : nullptr;
    // A page the user did not touch writes nothing, so the number keeps all
    // its digits and the width its value.
    if (!text || !m_kind || !IsModified())
        return true;
    // These choices go into the setup before any check. The width, decimals and number wait until
    // the end, because the checks compare them with their stored values.
    m_setup.kind = m_kind->checkedId();
    m_setup.format = m_format->checkedId();
    m_setup.hAlign = m_hAlign->checkedId();
    m_setup.vAlign = m_vAlign->checkedId();
    m_setup.systemFont = m_systemFont->isChecked() ? 1 : 0;
    m_setup.displayMode = m_displayMode->currentIndex();
    m_setup.timeFormat = m_timeFormat->currentIndex();
    m_setup.leadingZeros = m_leadingZeros->isChecked() ? 1 : 0;
    // The numbers that apply are kept as typed or refused: the width of a
    // number or of a display, the decimals and the number itself.
    const bool number = m_setup.kind == CUnitText::KindNumber;
    // Kept in a local: if a width of 900 is refused while 8 is stored, m_setup still holds 8 and
    // the next apply checks 900 again.
    const int width = TextToInt(m_width->text());
    const int decimals = TextToInt(m_decimals->text());
    // A value shown as it was stored goes back unchecked.
    if ((number || text->m_bindValue.IsBound()) && width != m_setup.width &&
        !Accepts(m_width, m_width->text(), m_setup, &m_setup.width))
        return false;
    if (number && decimals != m_setup.decimals && !Accepts(m_decimals, m_decimals->text(), m_setup, &m_setup.decimals))
        return false;
    // Format 2, the float, skips this check, and so does a number text equal to the stored one.
    if (number && m_setup.format != 2 && m_number->text().toLatin1().toStdString() != m_setup.numberText) {
        long long typed = 0;
        // Format 3 goes up to 4294967295, so 4000000000 passes there although it is above the
        // signed maximum of 2147483647. The other formats checked here use the limit set for
        // numberText.
        const bool isNumber = PageFieldCheck::LeadingNumber(m_number->text(), 10, typed);
        // An unsigned number takes the 32 bits its text can say.
        if (isNumber && m_setup.format == 3 ? !PageFieldCheck::InRange(m_number, typed, 0, UINT32_MAX)
            : isNumber                      ? !PageFieldCheck::Accepts(m_number, typed, m_setup, &m_setup.numberText)
                                            : false)
            return false;
    }
    // Runs for both kinds and comes last of the checks, so a refused text also stops before the
    // unit is written.
    if (!PageTextCheck::Read(m_text, m_setup.text, kMaxTextBytes))
        return false;
    // The checks are over, so the typed numbers now become the stored values that the next apply
    // compares against.
    m_setup.width = width;
    m_setup.decimals = decimals;
    m_setup.numberText = m_number->text().toLatin1().toStdString();
    // From here on the unit is changed. For a number other than a float, the edit is then refilled
    // from the unit's m_intValue; setText does not raise textEdited, so this does not mark the
    // page modified again.
    UnitRecord::FromPage(*text, CUnitText::Page(), m_setup);
    // The number as it was read.
    if (text->m_kind == CUnitText::KindNumber && text->m_format != 2)
        m_number->setText(QString::fromStdString(CWinText::Format("%d", text->m_intValue)));
    if (QWidget* owner = sheet->m_pOwnerWnd)
        owner->update();
    return true;
}
