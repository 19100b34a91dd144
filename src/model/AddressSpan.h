#pragma once

class CUnit;

// A count of values a unit reads from one address (a data block display's
// rows read the words that follow it), shared by the two pages of one sheet
// that edit the count and the address. Each page checks its own field
// against the other one as that page shows it now, not as the sheet opened:
// the address leaves room for the count shown, and the count fits the room
// the address shown leaves.
struct SAddressSpan
{
    // The count as its field shows it now.
    int count = 1;
    // The variable unit whose address the values follow.
    const CUnit* variable = nullptr;
    // The address page's working copy of that address while the page is
    // open (not yet applied); null while it is not.
    const CUnit* working = nullptr;

    // The address as the sheet shows it now.
    const CUnit* Address() const { return working ? working : variable; }
};
