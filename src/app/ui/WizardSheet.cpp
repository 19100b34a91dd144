/*
 * Lets a wizard page skip others: the panel page's path gives the page bits, and these with the
 * position give the anchor page to step from.
 */
#include "app/ui/WizardSheet.h"

#include "app/ui/PageProject1.h"
#include "app/WizardPageSkip.h"
#include "model/WizardInstall.h"
#include "platform/ui/PropertySheet.h"

CPageProject1* CWizardSheet::PanelPage(const CPropertySheet* sheet)
{
    return sheet ? dynamic_cast<CPageProject1*>(sheet->GetPage(CWizardPageSkip::kPanelPage)) : nullptr;
}

int CWizardSheet::PageBits(const CPropertySheet* sheet)
{
    const CPageProject1* panel = PanelPage(sheet);
    // Without a panel page the bits are asked for with an empty path.
    return CWizardInstall::PageBits(panel ? panel->GetPanelPath() : std::string());
}

int CWizardSheet::StepNext(CPropertySheet* sheet, int position)
{
    if (!sheet)
        return 0;
    const int anchor = CWizardPageSkip::NextAnchor(position, PageBits(sheet));
    // An anchor equal to the position means nothing is skipped, so the active page is left alone.
    if (anchor != position)
        sheet->SetActivePage(anchor);
    return 0;
}

int CWizardSheet::StepBack(CPropertySheet* sheet, int position)
{
    if (!sheet)
        return 0;
    const int anchor = CWizardPageSkip::BackAnchor(position, PageBits(sheet));
    if (anchor != position)
        sheet->SetActivePage(anchor);
    return 0;
}
