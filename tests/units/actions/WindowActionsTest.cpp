#include "units/actions/UnitActCall.h"
#include "units/actions/UnitActJump.h"
#include "units/actions/UnitActWindow.h"

#include "ActionRecordSupport.h"
#include "model/UnitGroup.h"

#include <gtest/gtest.h>

using namespace actiontest;

// Every record from the field tables, counted and written alike.
TEST(WindowActions, DownloadRecordsByHand)
{
    CUnitActJump jump;
    jump.m_operand = 70000; // travels as its low 16 bits: 4464
    CUnitActWindow open;
    open.m_x = 0x102;
    open.m_y = 3;
    open.m_operand = 5;
    open.m_option = 1;
    CUnitActWindow close;
    close.m_mode = 1;
    close.m_operand = 6;
    close.m_x = 99;
    CUnitActWindow odd;
    odd.m_mode = 7;
    odd.m_operand = 1;
    odd.m_option = 0;
    CUnitActWindow flagOnly;
    flagOnly.m_mode = 2;
    flagOnly.m_operand = 2;
    CUnitActCall call;
    call.m_x = 10;
    call.m_y = 20;
    call.m_operand = 9;
    CUnitActCall call2;
    call2.m_callMode = 2;

    ExpectDownloads({
        {"jump", &jump, Cat(Head(0x18, 0), {0x70, 0x11})},
        {"window open", &open, Cat(Head(0x2E, 0), {0x02, 0x01, 0x03, 0x00, 0x05, 0x00, 0x01})},
        {"window open, 8-bit values", &open, Cat(Head(0x2E, 0), {0x02, 0x03, 0x05, 0x00, 0x01}), 8},
        {"window close", &close, Cat(Head(0x2F, 0), {0x06, 0x00})},
        {"window other mode opens", &odd, Cat(Head(0x2E, 0), {0, 0, 0, 0, 0x01, 0x00, 0x00})},
        {"window flag only", &flagOnly, Cat(Head(0x30, 0), {0x02, 0x00})},
        {"call mode 0", &call, Cat(Head(0x19, 0), {0x0A, 0x00, 0x14, 0x00, 0x09, 0x00, 0x01})},
        {"call mode 2", &call2, Cat(Head(0x19, 0), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00}), 32},
    });
}

// A bound value makes the record dynamic and every binding of the kind is
// written, unbound ones as one zero byte; bindings the mode does not use do
// not count.
TEST(WindowActions, BoundValuesMakeTheRecordDynamic)
{
    {
        CUnitActJump jump;
        jump.m_operand = 3;
        BindToChild(jump, jump.m_bindOperand, 0);
        int counted = 0;
        const Bytes bytes = Download(jump, 16, &counted);
        const Bytes expect = {0x18, 0xFF, 0x01, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x03, 0x00, 0x02, 0x01, 0x00, 0x00};
        EXPECT_EQ(bytes, expect);
        EXPECT_EQ(counted, int(bytes.size()));
    }
    {
        CUnitActWindow open;
        open.m_operand = 4;
        open.m_option = 1;
        BindToChild(open, open.m_bindOption, 2);
        ExpectBoundFields({{"option bound", &open, 0xFF,
                            {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x01, 0x02, 0x01, 0x00, 0x02}}});

        open.m_mode = 1; // closing uses the window number alone
        const Bytes closing = Download(open, 16);
        EXPECT_EQ(closing[0], 0x2F);
        EXPECT_EQ(closing[1], 0x00);
        EXPECT_EQ(Bytes(closing.begin() + kHeadWithChild, closing.end()), (Bytes{0x04, 0x00}));
    }
}

TEST(WindowActions, RecordsRoundTripAndOlderWindowRecords)
{
    CUnitActWindow window;
    window.m_mode = 2;
    window.m_option = 0;
    window.m_operand = 12;
    CUnitActCall call;
    call.m_callMode = 0x1FF; // the record keeps the low byte
    call.m_operand = 8;
    CUnitActJump jump;
    jump.m_operand = 4;
    ExpectRecordsRoundTrip({&window, &jump});
    {
        // The call's mode reads back as its low byte.
        std::string error;
        const Bytes bytes = CUnitRecord::ToBytes(call, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        auto copy = CUnitRecord::FromBytes(bytes, MakeLinkable, &error);
        ASSERT_TRUE(copy) << error;
        EXPECT_EQ(copy->GetTypeKey(), call.GetTypeKey());
        EXPECT_EQ(copy->GetSaveSize(), int(bytes.size()));
        EXPECT_EQ(static_cast<CUnitActCall&>(*copy).m_callMode, 0xFF);
        // Once read, it writes the same bytes again and every cut is refused.
        ExpectRecordsRoundTrip({copy.get()});
    }

    // Version 1 of the window record ends after the mode: the option flag
    // stays 1 and unbound.
    Bytes v1 = CUnitRecord::ToBytes(window);
    const Bytes jumpPart = CUnitRecord::ToBytes(CUnitActJump());
    v1.resize(jumpPart.size() + 3);
    v1[jumpPart.size()] = 1;
    auto old = CUnitRecord::FromBytes(v1, MakeLinkable);
    ASSERT_TRUE(old);
    const auto& w = static_cast<CUnitActWindow&>(*old);
    EXPECT_EQ(w.m_mode, 2);
    EXPECT_EQ(w.m_option, 1);
    EXPECT_TRUE(w.m_bindOption.IsEmpty());
}

TEST(WindowActions, ScreensAndWindowsTheyReferTo)
{
    CUnitActWindow a;
    a.m_operand = 5;
    CUnitActCall b;
    b.m_operand = 5;
    CUnitActCall c;
    c.m_operand = 70000;
    std::vector<uint16_t> windows;
    for (CUnit* u : std::initializer_list<CUnit*>{&a, &b, &c})
        u->GatherWindowNumbers(windows);
    EXPECT_EQ(windows, (std::vector<uint16_t>{5, 4464}));

    CUnitActJump jump;
    jump.m_operand = 3;
    const std::vector<uint32_t> screens{1, 3};
    const std::vector<uint32_t> others{1, 2};
    EXPECT_TRUE(jump.ReferencesScreen(&screens));
    EXPECT_FALSE(jump.ReferencesScreen(&others));
}

TEST(WindowActions, PropertiesByMode)
{
    // The field a mode works on comes first (as the files number it); the
    // others follow, so every field has an index in every mode, and the
    // property query gives the field of the same index.
    CUnitActWindow w;
    const struct
    {
        int mode;
        int x, y, number, option;
    } cases[] = {{0, 0, 1, 2, 3}, {1, 1, 2, 0, 3}, {2, 1, 2, 3, 0}, {3, 0, 1, 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        w.m_mode = c.mode;
        EXPECT_EQ(w.GetPropertyIndex(&w.m_x), c.x);
        EXPECT_EQ(w.GetPropertyIndex(&w.m_y), c.y);
        EXPECT_EQ(w.GetPropertyIndex(&w.m_operand), c.number);
        EXPECT_EQ(w.GetPropertyIndex(&w.m_option), c.option);
        EXPECT_EQ(w.GetPropertyCount(), 4);
        for (void* field : {static_cast<void*>(&w.m_x), static_cast<void*>(&w.m_y),
                            static_cast<void*>(&w.m_operand), static_cast<void*>(&w.m_option)}) {
            void* got = nullptr;
            ASSERT_TRUE(w.GetProperty(w.GetPropertyIndex(field), &got, nullptr));
            EXPECT_EQ(got, field);
        }
    }
    w.m_mode = 1;
    EXPECT_EQ(w.GetValue().Code(), VT_NONE);
    w.m_mode = 0;
    EXPECT_EQ(w.GetValue().Code(), VT_RUNTIME);

    CUnitActCall call;
    call.m_callMode = 3;
    call.m_operand = 7;
    EXPECT_EQ(call.GetPropertyValue(3).Code(), VT_ONOFF);
    EXPECT_EQ(call.GetPropertyValue(3).Bits32(), 3u);
    EXPECT_EQ(call.GetPropertyValue(2).Code(), VT_INT);
    EXPECT_EQ(call.GetPropertyValue(2).Bits32(), 7u);
    EXPECT_EQ(call.GetPropertyValue(4).Code(), VT_MISSING);
    EXPECT_EQ(call.GetPropertyIndex(&call.m_callMode), 3);
}

// A forward to the window number of a closing window action, or to the
// option flag of a flag-only one, is stored as property 0; reading the group
// back must give the same field again, and so must writing and reading it once
// more (the property query used to give x for index 0 in every mode).
TEST(WindowActions, ForwardsKeepTheirFieldInEveryMode)
{
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        CUnitGroup group;
        auto* w = static_cast<CUnitActWindow*>(group.AddSubUnit(std::make_unique<CUnitActWindow>()));
        w->m_mode = mode;
        auto item = std::make_unique<CUnitItem>();
        item->name = "Window";
        for (void* field : {static_cast<void*>(&w->m_operand), static_cast<void*>(&w->m_option),
                            static_cast<void*>(&w->m_x), static_cast<void*>(&w->m_y)}) {
            CUnitRef ref;
            ref.kind = 1;
            ref.unit = w;
            ref.valueField = field;
            item->forwards.push_back(ref);
        }
        group.AddItem(std::move(item));

        std::string error;
        const Bytes first = CUnitRecord::ToBytes(group, &error);
        ASSERT_FALSE(first.empty()) << error;
        auto read = CUnitRecord::FromBytes(first, MakeLinkable, &error);
        ASSERT_TRUE(read) << error;
        const Bytes second = CUnitRecord::ToBytes(*read);
        EXPECT_EQ(second, first);
        auto again = CUnitRecord::FromBytes(second, MakeLinkable, &error);
        ASSERT_TRUE(again) << error;
        auto& w2 = static_cast<CUnitActWindow&>(*again->m_subUnits.at(0));
        const auto& forwards = again->m_items.at(0)->forwards;
        ASSERT_EQ(forwards.size(), 4u) << "no forward is lost";
        EXPECT_EQ(forwards[0].valueField, &w2.m_operand);
        EXPECT_EQ(forwards[1].valueField, &w2.m_option);
        EXPECT_EQ(forwards[2].valueField, &w2.m_x);
        EXPECT_EQ(forwards[3].valueField, &w2.m_y);
    }
    // The index the files hold for the field the mode works on.
    CUnitActWindow closing;
    closing.m_mode = 1;
    EXPECT_EQ(closing.GetPropertyIndex(&closing.m_operand), 0);
    CUnitActWindow flagOnly;
    flagOnly.m_mode = 2;
    EXPECT_EQ(flagOnly.GetPropertyIndex(&flagOnly.m_option), 0);
}
