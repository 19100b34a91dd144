/*
 * Gives the fill dialogs their one-time set-up, their way of marking the page modified and their
 * palette-based colour combos.
 */
#include "units/shapes/ui/FillDialog.h"

#include "inhouse/ui/ColorComboBox.h"
#include "model/AppServices.h"
#include "platform/ui/PropertyPage.h"

CFillDialog::CFillDialog(CPropertyPage* page, const char* name) : QWidget(page), m_page(page)
{
    setObjectName(name);
    hide();
}

void CFillDialog::Create()
{
    if (m_created)
        return;
    // Set before OnInitDialog runs, so a nested call of Create returns at once.
    m_created = true;
    OnInitDialog();
}

void CFillDialog::Changed()
{
    if (m_page)
        m_page->SetModified(true);
}

CColorComboBox* CFillDialog::NewColorCombo(const char* id)
{
    auto* combo = new CColorComboBox(this);
    combo->setObjectName(id);
    combo->SetColorSource(AppServices().GetPalette());
    return combo;
}
