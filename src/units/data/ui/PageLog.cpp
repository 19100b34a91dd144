/*
 * Edits a log unit's message in one line edit; a changed message is read into the page's setup
 * under a byte limit and then passed to the unit by OnApply.
 */
#include "units/data/ui/PageLog.h"

#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/Property.h"
#include "platform/CodePage.h"
#include "units/data/UnitLog.h"

#include <QFormLayout>
#include <QLineEdit>

CPageLog::CPageLog(const SPageLogSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Log"), parent)
    , m_setup(setup)
{
    setObjectName("CPageLog");
}

void CPageLog::OnInitDialog()
{
    m_text = new QLineEdit(this);
    m_text->setObjectName("9024");
    PageTextCheck::Show(m_text, m_setup.text);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Message:"), m_text);
    // textEdited fires for the user's typing but not for setText, so filling the edit from code
    // leaves the page unmodified.
    connect(m_text, &QLineEdit::textEdited, this, [this] { SetModified(); });
}

bool CPageLog::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* log = sheet ? dynamic_cast<CUnitLog*>(sheet->m_pUnit) : nullptr;
    if (!log || !m_text || !IsModified())
        return true;
    if (!PageTextCheck::Read(m_text, m_setup.text, CUnitLog::kMaxTextBytes))
        return false;
    UnitRecord::FromPage(*log, CUnitLog::Page(), m_setup);
    return true;
}
