/*
 * Edits which window an action calls and whether the caller waits for it to close. The mode goes
 * into m_setup as soon as it is chosen, the window number only in OnApply, which then passes
 * m_setup to the action.
 */
#include "units/actions/ui/PageCall.h"

#include "inhouse/ui/Property.h"
#include "units/actions/UnitActCall.h"
#include "units/actions/ui/DecimalEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

CPageCall::CPageCall(const SPageCallSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Call window"), parent)
    , m_setup(setup)
{
    setObjectName("CPageCall");
}

void CPageCall::OnInitDialog()
{
    m_window = new QLineEdit(QString::number(m_setup.window), this);
    m_window->setObjectName("1000");
    m_mode = new QComboBox(this);
    m_mode->setObjectName("9012");
    m_mode->addItems({tr("Wait until the window is closed"), tr("Go on while the window is open")});
    m_mode->setCurrentIndex(m_setup.callMode >= 0 && m_setup.callMode < m_mode->count() ? m_setup.callMode : -1);
    connect(m_window, &QLineEdit::textEdited, this, [this] { SetModified(); });
    // Only a choice by the user changes callMode. A stored mode outside the list, such as 5, shows
    // no selection and is handed back unchanged if the box is left alone.
    connect(m_mode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        m_setup.callMode = index;
        SetModified();
    });
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Window number:"), m_window);
    form->addRow(tr("&Call mode:"), m_mode);
}

bool CPageCall::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActCall*>(sheet->m_pUnit) : nullptr;
    if (!action || !m_window)
        return true;
    // Reads the number directly into m_setup; on a refusal the action is not touched.
    if (!ReadDecimal(m_window, m_setup.window, m_setup))
        return false;
    UnitRecord::FromPage(*action, CUnitActCall::Page(), m_setup);
    return true;
}
