#include "units/actions/UnitActCounter.h"
#include "units/actions/UnitActPulse.h"

#include "ActionRecordSupport.h"

#include <gtest/gtest.h>

using namespace actiontest;

TEST(CounterActions, FactoryMakesBoth)
{
    ExpectFactoryMakes({CUnitActCounter::kTypeKey, CUnitActPulse::kTypeKey});
    EXPECT_EQ(CUnitActCounter().GetTypeName(), "COUNT");
    EXPECT_EQ(CUnitActPulse().GetTypeName(), "Pulse");
}

// Seven bytes after the base part for the counter, five for the pulse; the
// number travels as its low 16 bits.
TEST(CounterActions, DownloadRecordsByHand)
{
    CUnitActCounter counter;
    counter.m_switch1 = 1;
    counter.m_operand = 70000; // 0x11170: 0x1170 = 4464 goes
    counter.m_setting16 = 0x0203;
    counter.m_settingByte = 5;
    CUnitActPulse pulse;
    pulse.m_switch2 = 1;
    pulse.m_operand = 0x1234;
    CUnitActPulse pulseOff;
    pulseOff.m_option = 0;
    ExpectDownloads({
        {"counter", &counter, Cat(Head(0x36, 0), {0x01, 0x00, 0x70, 0x11, 0x03, 0x02, 0x05})},
        {"pulse", &pulse, Cat(Head(0x37, 0), {0x00, 0x01, 0x34, 0x12, 0x01})},
        {"pulse without option", &pulseOff, Cat(Head(0x37, 0), {0x00, 0x00, 0x00, 0x00, 0x00})},
    });
}

// A bound switch or number makes the record dynamic and all three bindings
// follow their values; the counter's trailing settings never send one.
TEST(CounterActions, BoundValuesAndTheFlag)
{
    const Bytes& bound0 = kBound0;
    const Bytes none = {0x00};
    CUnitActCounter counter;
    counter.m_switch2 = 1;
    BindToChild(counter, counter.m_bindSwitch2, 0);
    CUnitActCounter settings;
    BindToChild(settings, settings.m_bindSetting16, 0);
    CUnitActPulse pulse;
    pulse.m_operand = 3;
    BindToChild(pulse, pulse.m_bindOperand, 0);
    ExpectBoundFields({
        {"counter, switch 2 bound", &counter, 0xFF,
         Cat(Cat(Cat(Cat({0x00}, none), {0x01}), bound0), Cat(Cat({0x00, 0x00}, none), {0x00, 0x00, 0x00}))},
        {"counter, setting bound", &settings, 0x00, {0, 0, 0, 0, 0, 0, 0}},
        {"pulse, number bound", &pulse, 0xFF, Cat(Cat(Cat({0x00}, none), Cat({0x00}, none)), Cat({0x03, 0x00}, Cat(bound0, {0x01})))},
    });
}

TEST(CounterActions, RecordsRoundTripVersionsAndTruncation)
{
    CUnitActCounter counter;
    counter.m_switch1 = 1;
    counter.m_switch2 = 1;
    counter.m_operand = 500;
    counter.m_setting16 = 0xBEEF;
    counter.m_settingByte = 0xC8;
    CUnitActPulse pulse;
    pulse.m_switch1 = 1;
    pulse.m_option = 0;
    ExpectRecordsRoundTrip({&counter, &pulse});

    // The fields after the action part, by hand: bytes widen without sign.
    const Bytes plain = CUnitRecord::ToBytes(CUnitActPulse());
    const Bytes counterBytes = CUnitRecord::ToBytes(counter);
    // The pulse record ends in version, two switches, two empty bindings and
    // the option; the counter adds two more bindings and three setting bytes.
    const size_t binding = (counterBytes.size() - plain.size() - 2) / 2;
    const size_t head = plain.size() - (2 + 2 + 2 * binding + 1);
    EXPECT_EQ(Bytes(counterBytes.begin() + long(head), counterBytes.begin() + long(head) + 7),
              (Bytes{0x01, 0x00, 0x01, 0x01, 0xEF, 0xBE, 0xC8}));
    auto copy = CUnitRecord::FromBytes(counterBytes, MakeLinkable);
    ASSERT_TRUE(copy);
    EXPECT_EQ(static_cast<CUnitActCounter&>(*copy).m_settingByte, 0xC8);
    EXPECT_EQ(static_cast<CUnitActCounter&>(*copy).m_setting16, 0xBEEF);

    // A version 1 pulse record has no option byte and keeps the option on.
    Bytes old = CUnitRecord::ToBytes(pulse);
    EXPECT_EQ(Bytes(old.begin() + long(head), old.begin() + long(head) + 4), (Bytes{0x02, 0x00, 0x01, 0x00}));
    EXPECT_EQ(old.back(), 0x00);
    old[head] = 0x01;
    old.pop_back();
    auto older = CUnitRecord::FromBytes(old, MakeLinkable);
    ASSERT_TRUE(older);
    EXPECT_EQ(static_cast<CUnitActPulse&>(*older).m_option, 1);
    EXPECT_EQ(static_cast<CUnitActPulse&>(*older).m_switch1, 1);
}

TEST(CounterActions, PropertiesAndValuesOnThePc)
{
    CUnitActCounter counter;
    counter.m_switch1 = 1;
    counter.m_operand = 9;
    ExpectPropertyValues(counter, {{0, VT_ONOFF, 1}, {1, VT_ONOFF, 0}, {2, VT_INT, 9}, {3, VT_RUNTIME, 0},
                                   {4, VT_RUNTIME, 0}, {5, VT_MISSING, 0}, {-1, VT_MISSING, 0}});
    EXPECT_EQ(counter.GetPropertyCount(), 5);
    EXPECT_EQ(CUnitActPulse().GetPropertyCount(), 3);
    EXPECT_EQ(CUnitActPulse().GetPropertyValue(3).Code(), VT_MISSING);
    EXPECT_EQ(counter.GetPropertyIndex(&counter.m_settingByte), 4);
    EXPECT_EQ(PropertyKinds(counter), (std::vector<int>{9, 9, 10, 10, 9}));

    // Unbound, both simulate to off.
    EXPECT_EQ(CUnitActCounter().GetValue().Code(), VT_ONOFF);
    EXPECT_EQ(CUnitActCounter().GetValue().Bits32(), 0u);
    EXPECT_EQ(CUnitActPulse().GetValue().Code(), VT_ONOFF);

    // Switches bound to values known only on the panel.
    CUnitActCounter runtime;
    BindToChild(runtime, runtime.m_bindSwitch1, 40); // missing: not runtime
    EXPECT_EQ(runtime.GetValue().Code(), VT_ONOFF);
    CUnitActPulse pulse;
    pulse.m_switch2 = 1;
    EXPECT_EQ(pulse.GetValue().Code(), VT_ONOFF); // unbound switch 2 reads 0
    pulse.m_switch1 = 1;
    EXPECT_EQ(pulse.GetValue().Code(), VT_ONOFF);
}

TEST(CounterActions, FoldingClearsSourcelessBindingsButNotTheSettings)
{
    CUnitActCounter counter;
    counter.m_switch1 = 1;
    for (CUnitBinding* b : {&counter.m_bindSwitch1, &counter.m_bindSwitch2, &counter.m_bindOperand,
                            &counter.m_bindSetting16, &counter.m_bindSettingByte}) {
        b->SetSource(&counter); // a property the unit does not have: missing
        b->SetPropertyIndex(40);
    }
    counter.FoldConstantBindings();
    EXPECT_TRUE(counter.m_bindSwitch1.IsEmpty());
    EXPECT_TRUE(counter.m_bindSwitch2.IsEmpty());
    EXPECT_TRUE(counter.m_bindOperand.IsEmpty());
    EXPECT_FALSE(counter.m_bindSetting16.IsEmpty());
    EXPECT_FALSE(counter.m_bindSettingByte.IsEmpty());
    EXPECT_EQ(counter.m_switch1, 1);

    // An int constant is stored into the switch.
    CUnitActPulse pulse;
    CUnitActCounter source;
    source.m_operand = 1;
    pulse.m_bindSwitch1.SetSource(&source);
    pulse.m_bindSwitch1.SetPropertyIndex(2);
    pulse.FoldConstantBindings();
    EXPECT_TRUE(pulse.m_bindSwitch1.IsEmpty());
    EXPECT_EQ(pulse.m_switch1, 1);
}
