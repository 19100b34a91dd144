#include "app/WizardPageSkip.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Where Next (or Back) lands and which pages were made active on the way:
// the anchor (when it is not the page itself), then the page one step on.
struct SWalk
{
    int landing;
    std::vector<int> activated;
};

SWalk Next(int position, int bits)
{
    const int anchor = CWizardPageSkip::NextAnchor(position, bits);
    SWalk w{anchor, {}};
    if (anchor != position)
        w.activated.push_back(anchor);
    if (anchor + 1 <= CWizardPageSkip::kFinalPage)
        w.landing = anchor + 1;
    return w;
}

SWalk Back(int position, int bits)
{
    const int anchor = CWizardPageSkip::BackAnchor(position, bits);
    SWalk w{anchor - 1, {}};
    if (anchor != position)
        w.activated.push_back(anchor);
    return w;
}

struct SCase
{
    const char* name;
    int bits;
    bool next; // else Back
    int from;
    int landing;
    std::vector<int> activatedOnTheWay;
};

class WizardPageSkipTest : public testing::TestWithParam<SCase>
{
};

TEST_P(WizardPageSkipTest, LandsWhereTheBitsSay)
{
    const SCase& c = GetParam();
    const SWalk w = c.next ? Next(c.from, c.bits) : Back(c.from, c.bits);
    EXPECT_EQ(w.landing, c.landing);
    EXPECT_EQ(w.activated, c.activatedOnTheWay);
}

const SCase kCases[] = {
    // Bits 3 (the default): panel, main, slave, final.
    {"Default_MainToSlave", 3, true, 1, 2, {}},
    {"Default_SlaveToFinal", 3, true, 2, 5, {5}},
    {"Default_BackFromFinalToSlave", 3, false, 5, 2, {3}},
    {"Default_BackFromSlaveToMain", 3, false, 2, 1, {}},
    // Bits 15: every page, and back again.
    {"All_SlaveToExpansion", 15, true, 2, 3, {}},
    {"All_ExpansionToRemote", 15, true, 3, 4, {}},
    {"All_BackFromFinal", 15, false, 5, 4, {}},
    {"All_BackFromRemote", 15, false, 4, 3, {}},
    {"All_BackFromMainToPanel", 15, false, 1, 0, {}},
    // Bits 0: panel, main, final; Back goes straight to the panel page.
    {"None_MainToFinal", 0, true, 1, 5, {5}},
    {"None_BackFromFinalToPanel", 0, false, 5, 0, {1}},
    // Bits 9: main to remote, and back to main.
    {"MainRemote_MainToRemote", 9, true, 1, 4, {3}},
    {"MainRemote_BackFromRemoteToMain", 9, false, 4, 1, {2}},
    // The main port's bit counts only on the way back.
    {"NoMain_BackFromSlaveToPanel", 2, false, 2, 0, {1}},
};

INSTANTIATE_TEST_SUITE_P(All, WizardPageSkipTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SCase>& info) { return std::string(info.param.name); });

} // namespace
