#pragma once

class CPageProject1;
class CPropertySheet;

// What the wizard's pages ask of the sheet they sit in.
class CWizardSheet
{
public:
    // The panel page (position 0), or null in a sheet without one.
    static CPageProject1* PanelPage(const CPropertySheet* sheet);
    // The chosen model's page bits, read afresh from its hmi.ini.
    static int PageBits(const CPropertySheet* sheet);
    // Next from the device page at `position`: makes the anchor page active
    // and lets the sheet step on. Returns the page's OnWizardNext result.
    static int StepNext(CPropertySheet* sheet, int position);
    static int StepBack(CPropertySheet* sheet, int position);
};
