// What the compile leaves out or changes is told in its warnings, each naming
// its screen and unit: a C-code action whose code does not compile or
// compiles with a warning (a trap where it always stops), a
// call-macro action whose function was deleted, an IF and a SWITCH whose
// bound conditions fold to constants (an entry made with a pulse whose level
// is not bound), and an extended XY trend without an X source. Units the
// panel runs as the user made them raise none. The project is made on an
// installed panel model and compiled by the real compile, with the
// installation's C compiler.

#include "transfer/ProjectDownloadSupport.h"

#include "app/AlarmPrintTemplates.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "support/ProgramState.h"
#include "units/actions/UnitActCallMacro.h"
#include "units/actions/UnitActCode.h"
#include "units/actions/UnitActPulse.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitAlterSwitch.h"
#include "units/data/UnitXYTrendEx.h"
#include "units/shapes/UnitPaintRect.h"

#include <gtest/gtest.h>

namespace {

using projectdownload::At;

template <typename T> T& Add(CPic& pic, std::unique_ptr<T> unit, const char* name)
{
    unit->m_name = name;
    T& placed = *unit;
    pic.AddUnit(std::move(unit));
    return placed;
}

// A pulse driven by panel bit `bit` with its level (switch 2) left unbound:
// a constant off, as the entry units of earlier installations had it.
CUnit* LevelessPulse(CUnit& owner, uint32_t bit)
{
    auto pulse = At<CUnitActPulse>(0, 0, 30, 16);
    pulse->m_bindSwitch1.variable = pulse->AddVariable(AlarmPrintTemplates::PanelBit(bit));
    return owner.AddVariable(std::move(pulse));
}

void Fill(CPic& pic)
{
    auto& code = Add(pic, At<CUnitActCode>(5, 5, 40, 16), "Broken code");
    code.m_title = "Sum";
    code.m_code = "PSW(3) = PSW(1) +;";
    // Compiles, but always stops where it divides.
    auto& divider = Add(pic, At<CUnitActCode>(50, 5, 40, 16), "Divider");
    divider.m_title = "Share";
    divider.m_code = "WORD zero = 0;\r\nPSW(2) = PSW(1) / zero;";

    auto& call = Add(pic, At<CUnitActCallMacro>(5, 25, 40, 16), "Call pump");
    call.SetMacroName("Pump");
    auto& kept = Add(pic, At<CUnitActCallMacro>(50, 25, 40, 16), "Call mix");
    kept.SetMacroName("Mix");

    auto& entry = Add(pic, At<CUnitAlterIf>(5, 45, 40, 20), "Old entry");
    entry.m_bindCondition.variable = LevelessPulse(entry, 100);
    entry.AddAlternative(0, AlarmPrintTemplates::WindowAction(0, 3, 0, 0));
    entry.AddAlternative(0, At<CUnitPaintRect>(0, 0, 10, 10));

    auto& choice = Add(pic, At<CUnitAlterSwitch>(60, 45, 40, 20), "Fixed switch");
    choice.m_bindCondition.variable = LevelessPulse(choice, 101);
    choice.AddAlternative(0, At<CUnitPaintRect>(0, 0, 10, 10));
    choice.AddAlternative(0, At<CUnitPaintRect>(0, 0, 12, 12));

    auto& live = Add(pic, At<CUnitAlterIf>(110, 45, 40, 20), "Live IF");
    live.m_bindCondition.variable = live.AddVariable(AlarmPrintTemplates::PanelBit(102));
    live.AddAlternative(0, At<CUnitPaintRect>(0, 0, 10, 10));
    live.AddAlternative(0, At<CUnitPaintRect>(0, 0, 12, 12));

    Add(pic, At<CUnitXYTrendEx>(5, 80, 120, 80), "Trend");
}

} // namespace

class CompileWarnings : public CProgramStateTest
{
};

TEST_F(CompileWarnings, EachSilentLossNamesItsScreenAndUnit)
{
    CTempInstall install(projtest::kBuiltInstall);
    DisplayAppState().unitFactory = nullptr; // the program's own classes
    projtest::MakeEmptyProjectOnPanel("\\Panel\\TK30\\TK30-S5");
    CMacroManager& macros = *GetMacroManager();
    CMacroFunc* pump = macros.AddFunc(macros.CreateFunc("Pump", "1", "", "", 0));
    macros.AddFunc(macros.CreateFunc("Mix", "1", "", "", 0));
    ASSERT_TRUE(pump);
    auto node = std::make_unique<CTreeNode>();
    node->m_name = "Main";
    auto pic = std::make_unique<CPic>();
    pic->m_number = 1;
    pic->m_width = PanelSettings().g_PanelWidth;
    pic->m_height = PanelSettings().g_PanelHeight;
    Fill(*pic);
    node->SetScreen(std::move(pic));
    ProjectNodes().ScreenFolder->AddChild(std::move(node));
    // The user deletes the function the action calls.
    EXPECT_TRUE(macros.RemoveFunc(pump));

    std::vector<std::string> warnings;
    ASSERT_FALSE(projectimage::SaveTwiceAndCompile(&warnings).empty()) << "the compile goes ahead";

    struct Case
    {
        const char* unit;
        std::vector<const char*> says;
    };
    const Case cases[] = {
        {"\"Broken code\" at (5, 5)", {"\"Sum\" does not compile", "function 0", ": Line", "error"}},
        {"\"Divider\" at (50, 5)", {"\"Share\" compiles with a warning", "Line2: warning: this always stops"}},
        {"\"Call pump\" at (5, 25)", {"\"Pump\" does not exist", "index -1"}},
        {"IF \"Old entry\" at (5, 45)", {"condition is a constant", "(off)", "only its second alternative"}},
        {"SWITCH \"Fixed switch\" at (60, 45)", {"condition is a constant", "only its alternative 0"}},
        {"\"Trend\" at (5, 80)", {"extended XY trend has no variable bound"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        const auto found = std::find_if(warnings.begin(), warnings.end(),
                                        [&](const std::string& w) { return w.find(c.unit) != std::string::npos; });
        ASSERT_NE(found, warnings.end()) << ::testing::PrintToString(warnings);
        EXPECT_EQ(found->rfind("Screen 1 \"Main\", ", 0), 0u) << *found;
        for (const char* text : c.says)
            EXPECT_NE(found->find(text), std::string::npos) << text << " in " << *found;
    }
    for (const char* quiet : {"\"Call mix\"", "\"Live IF\""})
        for (const std::string& w : warnings)
            EXPECT_EQ(w.find(quiet), std::string::npos) << w;
}
