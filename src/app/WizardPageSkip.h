#pragma once

// Which pages of the new-project wizard are shown. The wizard's pages by
// position: 0 panel, 1 main port, 2 slave port, 3 expansion port, 4 remote
// devices, 5 project name. The panel model's "DevicePortInfo" has one bit per
// page from position 1: bit p - 1 for the page at position p.
class CWizardPageSkip
{
public:
    static constexpr int kPanelPage = 0;
    static constexpr int kFinalPage = 5;

    static bool PageWanted(int bits, int position) { return position >= 1 && position <= 4 && (bits >> (position - 1)) & 1; }

    // Next on the device page at `position` (1 to 3): the page to make
    // active before the sheet steps one page on. The step then lands on the
    // first later page up to the remote page whose bit is set, else on the
    // final page.
    static int NextAnchor(int position, int bits)
    {
        int i = position;
        while (i < kFinalPage && !((bits >> i) & 1))
            ++i;
        return i;
    }

    // Back on the page at `position` (1 to 5): the page to make active
    // before the sheet steps one page back, landing on the nearest earlier
    // device or remote page whose bit is set, else on the panel page.
    static int BackAnchor(int position, int bits)
    {
        int i = position;
        while (i > 1 && !((bits >> (i - 2)) & 1))
            --i;
        return i;
    }
};
