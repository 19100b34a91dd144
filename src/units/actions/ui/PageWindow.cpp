/*
 * Edits a window number, what to do with that window, and an on/off option that can be set only in
 * the open mode. OnInitDialog fills the controls from m_setup, EnableForMode follows the mode
 * list, and OnApply stores the result in the action. A mode or option the page has no control for
 * is shown as no selection and kept unless the user picks another.
 */
#include "units/actions/ui/PageWindow.h"

#include "inhouse/ui/Property.h"
#include "units/actions/UnitActWindow.h"
#include "units/actions/ui/DecimalEdit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CPageWindow::CPageWindow(const SPageWindowSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Window"), parent)
    , m_setup(setup)
{
    setObjectName("CPageWindow");
}

void CPageWindow::OnInitDialog()
{
    m_window = new QLineEdit(QString::number(m_setup.window), this);
    m_window->setObjectName("1323");
    m_mode = new QComboBox(this);
    m_mode->setObjectName("9053");
    m_mode->addItems({tr("Open the window"), tr("Close the window"), tr("Set the window's flag")});
    // The mode is the row number, so a stored mode of 5 selects nothing.
    m_mode->setCurrentIndex(m_setup.mode >= 0 && m_setup.mode < 3 ? m_setup.mode : -1);
    m_off = new QRadioButton(tr("Flag off (0)"), this);
    m_off->setObjectName("9054");
    m_on = new QRadioButton(tr("Flag on (1)"), this);
    m_on->setObjectName("9055");
    m_option = new QButtonGroup(this);
    // The ids are the option values themselves, so checkedId can be stored directly.
    m_option->addButton(m_off, 0);
    m_option->addButton(m_on, 1);
    if (QAbstractButton* chosen = m_option->button(m_setup.option))
        chosen->setChecked(true);
    m_note = new QLabel(tr("The window opens at the action's position (see the Position page)."), this);
    m_note->setObjectName("1197");
    m_note->setWordWrap(true);

    connect(m_window, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(m_off, &QRadioButton::clicked, this, [this] { SetModified(); });
    connect(m_on, &QRadioButton::clicked, this, [this] { SetModified(); });
    // Connected after the stored mode is selected, so opening the page does not mark it modified.
    // The enabled state is therefore set by a direct call at the end.
    connect(m_mode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        EnableForMode();
        SetModified();
    });

    auto* form = new QFormLayout;
    form->addRow(tr("&Window number:"), m_window);
    form->addRow(tr("&Mode:"), m_mode);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_off);
    layout->addWidget(m_on);
    layout->addWidget(m_note);
    layout->addStretch(1);
    EnableForMode();
}

void CPageWindow::EnableForMode()
{
    // No selection gives -1, which disables the option and the note just as the other modes do.
    const bool open = m_mode->currentIndex() == 0;
    // The casts give the list one element type, which the braces need for deduction.
    for (QWidget* w : {static_cast<QWidget*>(m_off), static_cast<QWidget*>(m_on), static_cast<QWidget*>(m_note)})
        w->setEnabled(open);
}

bool CPageWindow::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActWindow*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_window)
        return true;
    // A refused number returns before the mode and option are taken over.
    if (!ReadDecimal(m_window, m_setup.window, m_setup))
        return false;
    if (m_mode->currentIndex() >= 0)
        m_setup.mode = m_mode->currentIndex();
    // Stored in every mode, so an option chosen earlier is not lost when its buttons are disabled.
    if (m_option->checkedId() >= 0)
        m_setup.option = m_option->checkedId();
    UnitRecord::FromPage(*action, CUnitActWindow::Page(), m_setup);
    if (QWidget* owner = sheet->parentWidget())
        owner->update();
    return true;
}
