#include "units/data/ui/PageTextData.h"

#include "inhouse/ui/Property.h"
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

#include <cstdlib>

namespace {

int TextToInt(const QString& text) { return std::atoi(text.toLatin1().constData()); }

// The text as the unit's bytes, cut at a character so that it fits `limit` bytes.
std::string BytesWithin(QString text, int limit)
{
    std::string bytes = CCodePage::FromQString(text);
    while (bytes.size() > size_t(limit) && !text.isEmpty()) {
        text.chop(1);
        bytes = CCodePage::FromQString(text);
    }
    return bytes;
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
    // The records carry at most 65534 bytes of text; a character takes one or two.
    m_text->setMaxLength(kMaxTextBytes);
    m_text->setText(CCodePage::ToQString(m_setup.text));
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
    m_displayMode->setCurrentIndex(m_setup.displayMode >= 0 && m_setup.displayMode < 3 ? m_setup.displayMode : -1);
    m_timeFormat = new QComboBox(this);
    m_timeFormat->setObjectName("9463");
    m_timeFormat->addItems({"H:M:S", "D:H:M", "M-D H:M", "D:H:M:S", "M-D H:M:S", "Y-M-D H:M:S"});
    m_timeFormat->setCurrentIndex(m_setup.timeFormat >= 0 && m_setup.timeFormat < 6 ? m_setup.timeFormat : -1);
    form->addRow(tr("Dis&play:"), m_displayMode);
    form->addRow(tr("Date and ti&me:"), m_timeFormat);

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
    const int kind = m_kind->checkedId();
    const int format = m_format->checkedId();
    if (kind >= 0)
        text->m_kind = kind;
    if (format >= 0)
        text->m_format = format;
    if (m_hAlign->checkedId() >= 0)
        text->m_hAlign = m_hAlign->checkedId() & 0xFF;
    if (m_vAlign->checkedId() >= 0)
        text->m_vAlign = m_vAlign->checkedId() & 0xFF;
    text->m_systemFont = m_systemFont->isChecked() ? 1 : 0;
    if (m_displayMode->currentIndex() >= 0)
        text->m_displayMode = m_displayMode->currentIndex();
    if (m_timeFormat->currentIndex() >= 0)
        text->m_timeFormat = m_timeFormat->currentIndex();
    text->m_leadingZeros = m_leadingZeros->isChecked() ? 1 : 0;

    const int width = TextToInt(m_width->text());
    if (text->m_kind == CUnitText::KindNumber) {
        if (text->m_format == 2) {
            text->m_doubleValue = std::atof(m_number->text().toLatin1().constData());
        } else {
            text->m_intValue = TextToInt(m_number->text());
            m_number->setText(QString::fromStdString(CWinText::Format("%d", text->m_intValue)));
        }
        text->m_textWidth = width & 0xFF;
        text->m_decimals = TextToInt(m_decimals->text()) & 0xFF;
    } else {
        std::string value = BytesWithin(m_text->text(), kMaxTextBytes);
        if (text->m_bindValue.IsBound()) {
            text->m_textWidth = width & 0xFF;
            if (value.size() > size_t(std::max(0, width)))
                value.resize(size_t(std::max(0, width)));
        } else {
            text->m_textWidth = int(value.size() & 0xFF);
        }
        text->m_text = std::move(value);
    }
    if (QWidget* owner = sheet->m_pOwnerWnd)
        owner->update();
    return true;
}
