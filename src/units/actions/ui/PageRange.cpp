/*
 * Edits a value together with an optional lower and upper bound, the bounds written in a number
 * format the user picks. OnInitDialog shows the bounds from m_setup in the stored format. OnApply
 * works out that same text again to tell untouched bounds from typed ones, so m_setup must keep
 * describing what was shown until the comparison texts are made. Only after the bounds and the
 * value are accepted does the setup go to the action.
 */
#include "units/actions/ui/PageRange.h"

#include "inhouse/ui/Property.h"
#include "units/actions/OperandText.h"
#include "units/actions/UnitActRange.h"
#include "units/actions/ui/DecimalEdit.h"
#include "units/actions/ui/OperandCheck.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Bounds in the number format; a format the page does not know is decimal.
int BoundFormat(int format) { return format >= 0 && format <= 3 ? format : COperandText::kDecimal; }

} // namespace

CPageRange::CPageRange(const SPageRangeSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Range"), parent)
    , m_setup(setup)
{
    setObjectName("CPageRange");
}

void CPageRange::OnInitDialog()
{
    const int format = BoundFormat(m_setup.format);
    auto makeEdit = [this](const std::string& text, const char* id) {
        auto* edit = new QLineEdit(QString::fromStdString(text), this);
        edit->setObjectName(id);
        // textEdited fires for typing only, not for text set in code.
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
        return edit;
    };
    m_value = makeEdit(std::to_string(m_setup.value), "1323");
    m_lower = makeEdit(COperandText::Show(m_setup.lower, format, true), "9022");
    m_upper = makeEdit(COperandText::Show(m_setup.upper, format, true), "9021");

    m_format = new QButtonGroup(this);
    auto* formats = new QHBoxLayout;
    const struct
    {
        const char* id;
        QString text;
    } buttons[] = {{"9003", tr("&Decimal")}, {"9004", tr("&Hexadecimal")}, {"9005", tr("&Float")},
                   {"9011", tr("&Unsigned")}};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(buttons[i].text, this);
        button->setObjectName(buttons[i].id);
        // The button id is the format number, which lets OnApply use checkedId as the format
        // directly.
        m_format->addButton(button, i);
        formats->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this] { SetModified(); });
    }
    // An unknown stored format has no button: none is chosen, while the bounds appear in decimal
    // through BoundFormat.
    if (QAbstractButton* chosen = m_format->button(m_setup.format))
        chosen->setChecked(true);

    // Ties a bound's edit to its check box, so both edits must exist before this is called. The
    // starting state is set by hand, because clicked does not fire for setChecked.
    auto makeCheck = [this](bool on, const QString& text, const char* id, QLineEdit* edit) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(id);
        box->setChecked(on);
        edit->setEnabled(on);
        connect(box, &QCheckBox::clicked, this, [this, edit](bool checked) {
            edit->setEnabled(checked);
            SetModified();
        });
        return box;
    };
    m_lowerCheck = makeCheck(m_setup.lowerCheck, tr("&Lower bound:"), "9020", m_lower);
    m_upperCheck = makeCheck(m_setup.upperCheck, tr("U&pper bound:"), "9019", m_upper);

    auto* form = new QFormLayout(this);
    form->addRow(tr("&Value:"), m_value);
    form->addRow(formats);
    form->addRow(m_lowerCheck, m_lower);
    form->addRow(m_upperCheck, m_upper);
}

bool CPageRange::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActRange*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_value)
        return true;
    // The bounds as the page showed them go back as they came; typed ones
    // are read in the format chosen, whole and in its 32 bits, or refused.
    const int shownFormat = BoundFormat(m_setup.format);
    // Both texts must be made before m_setup changes below, or the comparison would be against the
    // new bounds.
    const std::string lowerShown = COperandText::Show(m_setup.lower, shownFormat, true);
    const std::string upperShown = COperandText::Show(m_setup.upper, shownFormat, true);
    // With no button chosen, checkedId is -1 and the stored format applies.
    const int format = BoundFormat(m_format->checkedId() >= 0 ? m_format->checkedId() : m_setup.format);
    // In another format than shown, a text shown is read like a typed one.
    auto accepts = [&](QLineEdit* edit, const std::string& shown) {
        return format == shownFormat ? OperandCheck::Accepts(edit, format, false, shown)
                                     : OperandCheck::Accepts(edit, format, false);
    };
    // The test stops at the first refusal, and the bounds are converted only after it passes. They
    // are examined without regard to whether their check is on.
    if (!accepts(m_lower, lowerShown) || !accepts(m_upper, upperShown) || !ReadDecimal(m_value, m_setup.value, m_setup))
        return false;
    // An unknown stored format survives unless the user picks a button.
    if (m_format->checkedId() >= 0)
        m_setup.format = m_format->checkedId();
    // An untouched bound in an unchanged format keeps its bits and is not read back from its text.
    // After a switch from decimal to hexadecimal, an untouched "255" is read as hexadecimal and
    // becomes 597.
    if (m_lower->text().toStdString() != lowerShown || format != shownFormat)
        COperandText::ReadPlain(m_lower->text().trimmed().toStdString(), format, m_setup.lower);
    if (m_upper->text().toStdString() != upperShown || format != shownFormat)
        COperandText::ReadPlain(m_upper->text().trimmed().toStdString(), format, m_setup.upper);
    // The checks are stored apart from the bounds, so switching one off does not discard its
    // bound.
    m_setup.upperCheck = m_upperCheck->isChecked();
    m_setup.lowerCheck = m_lowerCheck->isChecked();
    UnitRecord::FromPage(*action, CUnitActRange::Page(), m_setup);
    if (QWidget* owner = sheet->parentWidget())
        owner->update();
    return true;
}
