/*
 * Edits a data assignment: a target, a value, a width and either a text length or a number format,
 * depending on the width. OnInitDialog fills the controls from m_setup, and EnableForWidth
 * switches between the length and the format as the width changes. OnApply reads everything into
 * locals first, then updates m_setup, passes it to the action and lets the base class finish.
 */
#include "units/actions/ui/PageAssign.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/Property.h"
#include "units/actions/UnitActDataAssign.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CPageAssign::CPageAssign(const SPageAssignSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Assign"), parent)
    , m_setup(setup)
{
    setObjectName("CPageAssign");
}

void CPageAssign::OnInitDialog()
{
    m_width = new QComboBox(this);
    m_width->setObjectName("1272");
    m_width->addItems({tr("1 byte"), tr("2 bytes"), tr("4 bytes"), tr("Text")});
    // A stored width outside the list, such as 4, leaves the box without a selection instead of
    // showing a wrong width.
    m_width->setCurrentIndex(m_setup.width >= 0 && m_setup.width < m_width->count() ? m_setup.width : -1);
    // Both operands are texts of the project's code page, shown whole.
    m_second = new QLineEdit(this);
    m_second->setObjectName("1270");
    PageTextCheck::Show(m_second, m_setup.second);
    m_length = new QLineEdit(QString::number(m_setup.length), this);
    m_length->setObjectName("1323");
    m_first = new QLineEdit(this);
    m_first->setObjectName("1016");
    PageTextCheck::Show(m_first, m_setup.first);
    m_format = new QButtonGroup(this);
    auto* formats = new QHBoxLayout;
    const struct
    {
        const char* id;
        QString text;
    } buttons[] = {{"9003", tr("&Decimal")}, {"9004", tr("&Hexadecimal")}, {"9005", tr("F&loat")}, {"9011", tr("&Unsigned")}};
    // The running index becomes each button's id in the group, and OnApply saves the checked id as
    // the format: 0 decimal, 1 hexadecimal, 2 float, 3 unsigned. The order of the table above
    // therefore fixes the stored numbers.
    int index = 0;
    for (const auto& b : buttons) {
        auto* radio = new QRadioButton(b.text, this);
        radio->setObjectName(b.id);
        m_format->addButton(radio, index++);
        formats->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, [this] { SetModified(); });
    }
    // A format that matches no id gives a null button, so no radio button is checked.
    if (QAbstractButton* chosen = m_format->button(m_setup.format))
        chosen->setChecked(true);

    // Choosing a width only changes which controls apply.
    connect(m_width, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { EnableForWidth(); });
    for (QLineEdit* edit : {m_second, m_length, m_first})
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });

    auto* form = new QFormLayout;
    form->addRow(tr("&Width:"), m_width);
    form->addRow(tr("&Target:"), m_first);
    form->addRow(tr("&Value:"), m_second);
    form->addRow(tr("Text &length:"), m_length);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(formats);
    layout->addStretch(1);
    // The stored width was selected before the signal was connected, so the first enabling has to
    // be done by hand.
    EnableForWidth();
}

// Reads the width from the combo box, not from m_setup, so it follows a choice that has not been
// applied yet. It needs the length edit and the format buttons to exist already.
void CPageAssign::EnableForWidth()
{
    const bool text = m_width->currentIndex() == CUnitActDataAssign::kText;
    m_length->setEnabled(text);
    for (QAbstractButton* b : m_format->buttons())
        b->setEnabled(!text);
}

bool CPageAssign::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActDataAssign*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_width)
        return true;
    const int width = m_width->currentIndex();
    bool ok = false;
    int length = m_length->text().trimmed().toInt(&ok);
    // A length that is not a whole number falls back to the stored one. The range check runs only
    // for a text width and a changed length, so a number left in the disabled edit cannot block a
    // numeric width.
    if (!ok)
        length = m_setup.length;
    else if (width == CUnitActDataAssign::kText && length != m_setup.length &&
             !PageFieldCheck::Accepts(m_length, length, m_setup, &m_setup.length))
        return false;
    // The value is kept in the project's code page whatever the width (the
    // page shows it from there): a text value is taken whole, at most the
    // length's bytes; a number keeps its characters until it is compiled.
    std::string second = m_setup.second;
    // With a text width and length 10 the value may take 10 bytes; with a numeric width the length
    // plays no part.
    const size_t most = width == CUnitActDataAssign::kText && length >= 0 ? size_t(length) : PageTextCheck::kNoLimit;
    // The value and the target are read into local copies, so a refusal of either leaves m_setup
    // and the action as they were.
    if (!PageTextCheck::Read(m_second, second, most))
        return false;
    std::string first = m_setup.first;
    if (!PageTextCheck::Read(m_first, first, PageTextCheck::kNoLimit))
        return false;
    m_setup.format = m_format->checkedId();
    m_setup.width = width;
    // For example, length 10 with a value of 3 bytes is stored as length 3, and the edit then
    // shows 3. A value that fills the length leaves it unchanged.
    if (width == CUnitActDataAssign::kText) {
        // One length serves both texts; a shorter value text gives the
        // length, and the controls show the result.
        if (int(second.size()) < length)
            length = int(second.size());
        PageTextCheck::Show(m_second, second);
        m_length->setText(QString::number(length));
    }
    m_setup.length = length;
    m_setup.first = std::move(first);
    m_setup.second = second;
    UnitRecord::FromPage(*action, CUnitActDataAssign::Page(), m_setup);
    // The base class is called last, so a refused field returns before it is reached.
    return CPropertyPage::OnApply();
}
