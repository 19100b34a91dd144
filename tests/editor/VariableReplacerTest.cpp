/*
 * Checks that replacing one variable address by another rewrites the units of the project's
 * pictures, and that the choices made come back from an option file. The fixture gives the project
 * a screen folder and a window folder with one empty picture each, and keeps a pointer to both. A
 * test fills a picture with units, loads a replacer from the file, sets the source, then the
 * target, count and scope, runs the replacement and reads the registers back. The source goes
 * first because a source of another kind discards the target.
 */
#include "model/DeviceConfig.h"
#include "editor/VariableReplacer.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "platform/IniStore.h"
#include "platform/PlatformState.h"
#include "support/ProgramState.h"
#include "units/data/UnitVarRead.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

class VariableReplacerTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        // Each test gets a fixture object of its own, so the directory is new and the option file
        // does not exist until a test writes it.
        m_file = (m_dir.path() + "/Option.dat").toStdString();
        SProjectNodes& nodes = ProjectNodes();
        nodes.ScreenFolder = std::make_unique<CTreeNode>();
        nodes.WindowFolder = std::make_unique<CTreeNode>();
        m_screen = Leaf(*nodes.ScreenFolder);
        m_window = Leaf(*nodes.WindowFolder);
    }
    // The folder owns the node and the node owns the picture, so the returned pointer is valid
    // only while the folder stays in the project.
    static CPic* Leaf(CTreeNode& folder)
    {
        auto node = std::make_unique<CTreeNode>();
        node->SetScreen(std::make_unique<CPic>());
        return folder.AddChild(std::move(node))->m_pic.get();
    }
    // A negative sub means no sub-address at all, whereas 0 is a real one: Var(10, 3) gets the
    // segments 10 and 3, Var(10) only sets the first.
    static std::unique_ptr<CUnitVarRead> Var(uint32_t reg, int sub = -1)
    {
        auto v = std::make_unique<CUnitVarRead>();
        v->m_addr.UnitType = VAR_KIND_REG;
        v->m_addr.SegValue[0] = reg;
        if (sub >= 0) {
            v->AddSubPart();
            v->m_addr.SegValue[1] = uint32_t(sub);
        }
        return v;
    }
    static void Place(CPic* screen, std::initializer_list<uint32_t> regs)
    {
        for (uint32_t r : regs)
            screen->AddUnit(Var(r));
    }
    // Keeps the order of the units, which the expected lists rely on. The cast is unchecked, so
    // the picture may hold nothing but variable units.
    static std::vector<uint32_t> Regs(const CPic* screen)
    {
        std::vector<uint32_t> out;
        for (const auto& u : screen->m_units)
            out.push_back(static_cast<const CUnitVar*>(u.get())->m_addr.SegValue[0]);
        return out;
    }

    QTemporaryDir m_dir;
    std::string m_file;
    CPic* m_screen = nullptr;
    CPic* m_window = nullptr;
};

// Each unit is to be matched by the address it had at the start. With 100 to 101 and a count of 2,
// unit 100 becomes 101 and must not be moved on to 102 as well, which would give 102, 102 instead
// of 101, 102.
TEST_F(VariableReplacerTest, RunsOfRegistersMoveOnceEvenWhenTheyOverlap)
{
    const struct
    {
        const char* what;
        uint32_t from, to;
        int count;
        std::initializer_list<uint32_t> before;
        std::vector<uint32_t> after;
    } cases[] = {
        {"upwards", 100, 200, 3, {100, 101, 102, 103}, {200, 201, 202, 103}},
        {"downwards", 200, 100, 3, {202, 201, 200, 199}, {102, 101, 100, 199}},
        {"overlapping upwards", 100, 101, 2, {100, 101}, {101, 102}},
        {"overlapping downwards", 101, 100, 2, {101, 102}, {100, 101}},
        {"single", 5, 9, 1, {5, 6}, {9, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one picture, so units of the previous case would otherwise show up in
        // the comparison.
        m_screen->DeleteAllUnits();
        Place(m_screen, c.before);
        CVariableReplacer r;
        r.Load(m_file);
        r.SetSource(*Var(c.from));
        r.SetTarget(*Var(c.to));
        r.count = c.count;
        r.scope = 1;
        EXPECT_EQ(r.Replace({}, m_file), CVariableReplacer::Result::Replaced);
        EXPECT_EQ(Regs(m_screen), c.after);
    }
}

// A count of 2 from 10 with sub-address 3 covers 10 and 11 with that same sub-address, which
// become 20 and 21. The unit at 11 with sub-address 4 does not match and keeps its register.
TEST_F(VariableReplacerTest, SubAddressStaysWhileTheRegisterAdvances)
{
    m_screen->AddUnit(Var(10, 3));
    m_screen->AddUnit(Var(11, 3));
    m_screen->AddUnit(Var(11, 4));
    CVariableReplacer r;
    r.Load(m_file);
    r.SetSource(*Var(10, 3));
    r.SetTarget(*Var(20, 3));
    r.count = 2;
    r.scope = 1;
    ASSERT_EQ(r.Replace({}, m_file), CVariableReplacer::Result::Replaced);
    EXPECT_EQ(Regs(m_screen), (std::vector<uint32_t>{20, 21, 11}));
}

TEST_F(VariableReplacerTest, ScopeAndRefusals)
{
    Place(m_screen, {1});
    Place(m_window, {1});
    CVariableReplacer r;
    r.Load(m_file);
    r.SetSource(*Var(1));
    r.SetTarget(*Var(2));
    r.count = 1;

    // Scope 0 without a focused screen replaces nothing.
    r.scope = 0;
    EXPECT_EQ(r.Replace({}, m_file), CVariableReplacer::Result::NoScreen);
    EXPECT_EQ(Regs(m_screen), (std::vector<uint32_t>{1}));
    // Scope 0 with the focused screen: only that one.
    EXPECT_EQ(r.Replace([this](CUnit* s, CUnit* t) { m_window->ReplaceVariable(s, t); }, m_file),
              CVariableReplacer::Result::Replaced);
    EXPECT_EQ(Regs(m_window), (std::vector<uint32_t>{2}));
    EXPECT_EQ(Regs(m_screen), (std::vector<uint32_t>{1}));

    // The scope is still 0 and no callback is given, so getting BadCount instead of NoScreen shows
    // that the count is checked first.
    r.count = 0;
    EXPECT_EQ(r.Replace({}, m_file), CVariableReplacer::Result::BadCount);
    r.count = 1025;
    EXPECT_EQ(r.Replace({}, m_file), CVariableReplacer::Result::BadCount);

    // Equal addresses: nothing replaced, the choices saved all the same.
    r.count = 7;
    r.scope = 1;
    r.SetTarget(*Var(1));
    EXPECT_EQ(r.Replace({}, m_file), CVariableReplacer::Result::SameAddress);
    EXPECT_EQ(Regs(m_screen), (std::vector<uint32_t>{1}));
    // The fallback passed here is 0, so 7 and 1 can only have come from the file.
    EXPECT_EQ(CIniStore::ReadInt(m_file, "software", "ReplaceObjNum", 0), 7);
    EXPECT_EQ(CIniStore::ReadInt(m_file, "software", "ReplaceObjScreen", 0), 1);

    // A source of another kind drops the target: nothing to replace until a
    // target is chosen again.
    auto bit = Var(4);
    bit->m_addr.UnitType = VAR_KIND_BIT;
    EXPECT_TRUE(r.SetSource(*bit));
    EXPECT_EQ(r.Target(), nullptr);
    EXPECT_EQ(r.Replace({}, m_file), CVariableReplacer::Result::NoTarget);
    // The target's working copy follows the source's kind.
    EXPECT_EQ(r.TargetCopy()->m_addr.UnitType, VAR_KIND_BIT);
}

// Loading without a file gives count 1, scope 0 and a source and target that are already present.
// The inner block ends the first replacer, so the second one can know the values only through the
// file.
TEST_F(VariableReplacerTest, ChoicesComeBackFromTheOptionFile)
{
    {
        CVariableReplacer r;
        r.Load(m_file);
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.scope, 0);
        ASSERT_NE(r.Source(), nullptr);
        ASSERT_NE(r.Target(), nullptr);
        r.SetSource(*Var(300));
        r.SetTarget(*Var(400));
        r.count = 12;
        r.scope = 1;
        r.Save(m_file);
    }
    CVariableReplacer back;
    back.Load(m_file);
    EXPECT_EQ(back.count, 12);
    EXPECT_EQ(back.scope, 1);
    EXPECT_EQ(back.Source()->m_addr.SegValue[0], 300u);
    EXPECT_EQ(back.Target()->m_addr.SegValue[0], 400u);
    EXPECT_EQ(back.Source()->m_addr.UnitType, VAR_KIND_REG);
}

} // namespace
