#include "RecordReadBack.h"

#include "model/RangeMessage.h"
#include "model/UnitRecord.h"
#include "model/UnitRecordLayout.h"
#include "model/UnitServices.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/UnitActCall.h"
#include "units/actions/UnitActDataAssign.h"
#include "units/actions/UnitActEdge.h"
#include "units/actions/UnitActFor.h"
#include "units/actions/UnitActInput.h"
#include "units/actions/UnitActJump.h"
#include "units/actions/UnitActPulse.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/actions/UnitActRtc.h"
#include "units/actions/UnitActWindow.h"
#include "units/data/DataPageSetups.h"
#include "units/data/UnitText.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>

// The limits a page is given with its setup come from where the unit keeps
// the member: its type, the property its field table makes of it and the
// widths its records write it in.
namespace {

struct SSeen
{
    long long low = 0;
    long long high = 0;
    std::string name;
};

// The limit ToPage gives the setup member `member` of a unit of class A.
template <class A, class U, class S, class M>
std::optional<SSeen> LimitOf(CUnitPageExchange<U, S> pairs, M S::* member)
{
    A unit;
    S setup;
    UnitRecord::ToPage(unit, pairs, setup);
    const SPropertyPageSetup::SLimit* limit = setup.LimitOf(&(setup.*member));
    if (!limit)
        return std::nullopt;
    return SSeen{limit->low, limit->high, limit->name};
}

class PageLimitsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UnitServices().loadString = [](int id) { return "S" + std::to_string(id); };
    }
    void TearDown() override { UnitServices().loadString = nullptr; }
};

TEST_F(PageLimitsTest, SetupsGetTheLimitsTheRecordsHold)
{
    using PS = SPagePickSetup;
    const struct
    {
        const char* what;
        std::function<std::optional<SSeen>()> limit;
        std::optional<SSeen> expect;
    } cases[] = {
        // 32-bit members shown as 32-bit numbers need no limit.
        {"loop first", [] { return LimitOf<CUnitActFor>(CUnitActFor::Page(), &SPageForSetup::first); }, std::nullopt},
        // Record and download words of 16 bits.
        {"pick word", [] { return LimitOf<CUnitActQueuePick>(CUnitActQueuePick::Page(), &PS::wordA); },
         SSeen{0, 0xFFFF, "S86"}},
        {"pick mode value", [] { return LimitOf<CUnitActQueuePick>(CUnitActQueuePick::Page(), &PS::modeValue); },
         SSeen{0, 0xFFFF, ""}},
        {"call window", [] { return LimitOf<CUnitActCall>(CUnitActCall::Page(), &SPageCallSetup::window); },
         SSeen{0, 0xFFFF, ""}},
        {"window action", [] { return LimitOf<CUnitActWindow>(CUnitActWindow::Page(), &SPageWindowSetup::window); },
         SSeen{0, 0xFFFF, ""}},
        {"pulse number", [] { return LimitOf<CUnitActPulse>(CUnitActPulse::Page(), &SPagePulseSetup::number); },
         SSeen{0, 0xFFFF, ""}},
        // Download bytes.
        {"clock number", [] { return LimitOf<CUnitActRtc>(CUnitActRtc::Page(), &SPageRtcSetup::number); },
         SSeen{0, 0xFF, ""}},
        {"edge value", [] { return LimitOf<CUnitActEdge>(CUnitActEdge::Page(), &SPageEdgeSetup::value); },
         SSeen{0, 0xFF, ""}},
        // The value page's text, limited by the class that shows it.
        {"input value", [] { return LimitOf<CUnitActInput>(CActionSheet::ValuePage(), &SPageActSetup::value); },
         SSeen{0, 0xFF, ""}},
        // The jump's screen number goes to the panel in 16 bits.
        {"jump value", [] { return LimitOf<CUnitActJump>(CActionSheet::ValuePage(), &SPageActSetup::value); },
         SSeen{0, 0xFFFF, ""}},
        // A byte member, and the text unit's byte properties with their names.
        {"assign length", [] { return LimitOf<CUnitActDataAssign>(CUnitActDataAssign::Page(), &SPageAssignSetup::length); },
         SSeen{0, 0xFF, ""}},
        {"text width", [] { return LimitOf<CUnitText>(CUnitText::Page(), &SPageTextDataSetup::width); },
         SSeen{0, 0xFF, "S176"}},
        {"text decimals", [] { return LimitOf<CUnitText>(CUnitText::Page(), &SPageTextDataSetup::decimals); },
         SSeen{0, 0xFF, "S57817"}},
        {"text number", [] { return LimitOf<CUnitText>(CUnitText::Page(), &SPageTextDataSetup::numberText); },
         SSeen{INT32_MIN, INT32_MAX, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<SSeen> seen = c.limit();
        ASSERT_EQ(seen.has_value(), c.expect.has_value());
        if (!seen)
            continue;
        EXPECT_EQ(seen->low, c.expect->low);
        EXPECT_EQ(seen->high, c.expect->high);
        if (!c.expect->name.empty()) {
            EXPECT_EQ(seen->name, c.expect->name);
        }
    }
}

// One message for every range: the field (its label's marks dropped) and
// the range after the language's words.
TEST_F(PageLimitsTest, RangeMessageNamesTheFieldAndTheRange)
{
    UnitServices().loadString = [](int id) { return id == 57872 ? std::string("Out of range") : std::string(); };
    EXPECT_EQ(RangeMessage("&Width:", 0, 255), "Width: Out of range! [0 - 255]");
    EXPECT_EQ(RangeMessage("", 0, 8191), "Out of range! [0 - 8191]");
    EXPECT_EQ(RangeMessage("Address", "0", "ff"), "Address: Out of range! [0 - ff]");
}

// A file whose text width was kept in a byte reads as the byte says: the
// reading is as it always was, only what the page takes is checked.
TEST_F(PageLimitsTest, AStoredWidthReadsAsTheByteSays)
{
    CUnitText text;
    text.m_kind = CUnitText::KindNumber;
    text.m_textWidth = 300; // set in the model, not through a page
    text.m_decimals = 2;
    const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(text);
    ASSERT_FALSE(bytes.empty());
    auto read = unitrecord::UnitFromRecord(bytes);
    auto* back = dynamic_cast<CUnitText*>(read.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_textWidth, 44);
    EXPECT_EQ(back->m_decimals, 2);
}

} // namespace
