/*
 * Edits a unit's page text on a private copy of its setup: OnInitDialog builds the edit from the
 * copy, and OnApply reads it back and hands the copy to the unit.
 */
#include "units/data/ui/PageExplorer.h"

#include "inhouse/ui/PageTextCheck.h"
#include "inhouse/ui/Property.h"
#include "platform/CodePage.h"
#include "units/data/UnitExplorer.h"

#include <QFormLayout>
#include <QLineEdit>

CPageExplorer::CPageExplorer(const SPageExplorerSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Web page"), parent)
    , m_setup(setup)
{
    setObjectName("CPageExplorer");
}

void CPageExplorer::OnInitDialog()
{
    m_text = new QLineEdit(this);
    m_text->setObjectName("1000");
    PageTextCheck::Show(m_text, m_setup.text);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Page:"), m_text);
    connect(m_text, &QLineEdit::textEdited, this, [this] { SetModified(); });
}

bool CPageExplorer::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* explorer = sheet ? dynamic_cast<CUnitExplorer*>(sheet->m_pUnit) : nullptr;
    if (!explorer || !m_text || !IsModified())
        return true;
    // A refused text returns false here, before FromPage, so the unit keeps the text it had.
    if (!PageTextCheck::Read(m_text, m_setup.text, CUnitExplorer::kMaxTextBytes))
        return false;
    UnitRecord::FromPage(*explorer, CUnitExplorer::Page(), m_setup);
    return true;
}
