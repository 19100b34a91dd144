#pragma once

// Support for the screen, tree node, factory and application tests: a
// hand-built unit record of the base layout, a trend-curve stand-in for the
// companion rules, a unit that logs the calls screens pass on, and a fixture
// that puts every piece of program-wide state back.

#include "app/AppState.h"
#include "app/DisplayApp.h"
#include "model/EditorSettings.h"
#include "model/PanelSettings.h"
#include "model/ProjectNodes.h"
#include "model/ScreenEnvironment.h"
#include "model/TemplatePluginRegistry.h"
#include "model/TestUnits.h"
#include "model/UnitServices.h"
#include "platform/PlatformState.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace screentest {

using testunits::ByteBuilder;

constexpr uint32_t kTrendKey = 32973; // the trend curve's key: companions of type 31 follow its members
constexpr uint32_t kCallLogKey = 5100;

// Fields of a hand-built record of the current data version (8).
struct RectSpec
{
    uint32_t key = testunits::kRectKey;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t templ = -1;
    int32_t link1 = 0, link2 = 0;
    std::string name;
    std::vector<std::vector<uint8_t>> vars; // records of the variable units
    std::vector<std::vector<uint8_t>> subs; // records of the member units
};

// A unit record with no items and unbound geometry, written byte by byte
// after the record table.
inline std::vector<uint8_t> Record(const RectSpec& s)
{
    ByteBuilder b;
    b.u32(s.key).u16(8);
    b.u16(unsigned(s.vars.size()));
    for (const auto& v : s.vars)
        b.raw(v);
    b.u16(unsigned(s.subs.size()));
    for (const auto& v : s.subs)
        b.raw(v);
    b.u32(0);                                   // items
    b.u8(1).i32(0).i32(s.templ).u8(0);          // display, flags, template code, lock
    b.i32(s.width).i32(s.height).i32(s.x).i32(s.y);
    b.i32(s.link1).i32(s.link2);
    b.u8(unsigned(s.name.size() + 1)).text(s.name).u8(0);
    b.u8(1).dbl(0).dbl(0).dbl(0).dbl(0);         // layout mode, proportions
    for (int i = 0; i < 4; ++i)
        b.i32(-1).i32(-1);                      // unbound x, y, width, height
    return b.b;
}

// The trend curve of a trend group, as far as the companion rules look at it.
class TestTrend : public testunits::TestRect
{
public:
    uint32_t GetTypeKey() const override { return kTrendKey; }
};

// Records the operations a screen passes on to its units.
class CallLog : public testunits::TestRect
{
public:
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    uint32_t GetTypeKey() const override { return kCallLogKey; }
    void ScaleBy(double sx, double sy, int mode) override
    {
        Calls().push_back(m_name + " ScaleBy " + std::to_string(sx) + " " + std::to_string(sy) + " " +
                          std::to_string(mode));
    }
    bool AdaptToPanelColors() override
    {
        Calls().push_back(m_name + " AdaptToPanelColors");
        return true;
    }
    void DeviceRemoved(int index, int mode) override
    {
        Calls().push_back(m_name + " DeviceRemoved " + std::to_string(index) + " " + std::to_string(mode));
    }
    void FixDeviceAddress(int mode) override { Calls().push_back(m_name + " FixDeviceAddress " + std::to_string(mode)); }
};

inline std::unique_ptr<CUnit> ScreenUnitFactory(uint32_t key)
{
    if (key == kTrendKey)
        return std::make_unique<TestTrend>();
    if (key == kCallLogKey)
        return std::make_unique<CallLog>();
    return testunits::TestUnitFactory(key);
}

inline std::unique_ptr<CUnit> Rect(int x, int y, int w, int h, int templ = -1, int link = 0)
{
    auto u = std::make_unique<testunits::TestRect>();
    u->m_x = x, u->m_y = y, u->m_width = w, u->m_height = h;
    u->m_templateCode = templ;
    u->m_linkId = link;
    return u;
}

// No template plug-ins and an empty call log.
inline void ClearTestRegistries()
{
    CTemplatePluginRegistry::Reset();
    CallLog::Calls().clear();
}

// Every test starts and ends with the start-up state, no template plug-ins
// and an empty call log; units are read through the test classes.
class ScreenTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        ClearTestRegistries();
        DisplayAppState().unitFactory = &ScreenUnitFactory;
    }
    void TearDown() override
    {
        ClearTestRegistries();
        CProgramStateTest::TearDown();
    }
};

} // namespace screentest
