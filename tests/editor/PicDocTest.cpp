#include "editor/PicDoc.h"

#include "editor/EditorTestSupport.h"
#include "model/EditorSettings.h"
#include "model/ScreenEnvironment.h"
#include "model/Unit.h"
#include "model/UnitFactory.h"
#include "platform/MessageRecorder.h"

#include <gtest/gtest.h>

using namespace editortest;
using screentest::Rect;

namespace {

class PicDocTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        m_messages.Install();
    }
    CMessageRecorder m_messages;
};

CUnit* Add(CPic* pic, int x, int y, int w, int h, int templ = -1, int link = 0)
{
    return pic->AddUnit(Rect(x, y, w, h, templ, link));
}

} // namespace

TEST_F(PicDocTest, OpeningAnOpenScreenGivesItsDocumentAndClosingForgetsTheScreen)
{
    CPicDoc* doc = Open(screen);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_pPic, screen);
    EXPECT_NE(screen->m_openView, nullptr);
    EXPECT_EQ(Open(screen), doc);
    EXPECT_EQ(m_template.Documents().size(), 1u);

    m_template.CloseDocument(doc);
    EXPECT_EQ(screen->m_openView, nullptr);
    EXPECT_FALSE(m_template.HasDocuments());
}

TEST_F(PicDocTest, DeletingAScreenClosesItsEditorFirst)
{
    ScreenEnvironment().closeEditor = [this](CPic& pic) {
        if (CPicDoc* doc = m_template.FindDocument(&pic))
            m_template.CloseDocument(doc);
    };
    CPicDoc* doc = Open(screen);
    ASSERT_NE(doc, nullptr);
    ProjectNodes().ScreenFolder.reset();
    EXPECT_FALSE(m_template.HasDocuments());
}

TEST_F(PicDocTest, DeleteActsOnlyWithTheArrowTool)
{
    CPicDoc* doc = Open(screen);
    CUnit* a = Add(screen, 0, 0, 10, 10);
    doc->m_selection = {a};
    doc->m_pFocusUnit = a;
    doc->m_nCurTool = 32802;
    doc->OnEditDelete();
    EXPECT_EQ(screen->GetUnitCount(), 1);
    EXPECT_EQ(screen->UndoDepth(), 0);

    doc->m_nCurTool = CPicDoc::ID_TOOL_ARROW;
    doc->OnEditDelete();
    EXPECT_EQ(screen->GetUnitCount(), 0);
    EXPECT_EQ(screen->UndoDepth(), 1);
    EXPECT_TRUE(doc->m_selection.empty());
    EXPECT_EQ(doc->m_pFocusUnit, nullptr);
}

TEST_F(PicDocTest, DeletingCommonLayerUnitsLeavesNoOtherWindowPointingAtThem)
{
    CPic* second = AddScreen(ProjectNodes().ScreenFolder, 2);
    CPicDoc* doc = Open(screen);
    CPicDoc* other = Open(second);
    CUnit* shared = Add(common, 5, 5, 10, 10);
    CUnit* own = Add(second, 0, 0, 4, 4);
    other->m_selection = {shared, own};
    other->m_pFocusUnit = shared;
    doc->m_selection = {shared};
    doc->m_pFocusUnit = shared;
    const int redraws = m_template.ViewOf(other)->wholeInvalidations;

    doc->OnEditDelete();
    EXPECT_EQ(common->GetUnitCount(), 0);
    EXPECT_EQ(other->m_selection, std::vector<CUnit*>{own});
    EXPECT_EQ(other->m_pFocusUnit, nullptr);
    EXPECT_GT(m_template.ViewOf(other)->wholeInvalidations, redraws);
}

TEST_F(PicDocTest, DeletingAnOwnerTakesItsCompanionAlong)
{
    CPicDoc* doc = Open(screen);
    CUnit* owner = Add(screen, 0, 0, 10, 10, 68, 4);
    Add(pickSave, 0, 0, 1, 1, 69, 4);
    Add(pickSave, 0, 0, 1, 1, 69, 5);
    doc->m_selection = {owner};
    doc->m_pFocusUnit = owner;
    doc->OnEditDelete();
    ASSERT_EQ(pickSave->GetUnitCount(), 1);
    EXPECT_EQ(pickSave->m_units[0]->m_linkId, 5);
}

TEST_F(PicDocTest, AlignMovesTheUnlockedUnitsToTheSelectionsEdges)
{
    struct Case
    {
        int mode;
        std::vector<QPoint> expected; // positions of the three units
    };
    // Units (x, y, w, h): (30, 40, 10, 10), (10, 60, 20, 21) locked, (50, 20, 6, 10).
    // Union: left 10, top 20, right 56, bottom 81.
    const Case cases[] = {
        {0, {{10, 40}, {10, 60}, {10, 20}}},
        {1, {{46, 40}, {10, 60}, {50, 20}}},
        {2, {{30, 20}, {10, 60}, {50, 20}}},
        {3, {{30, 71}, {10, 60}, {50, 71}}},
        {4, {{30, 45}, {10, 60}, {50, 45}}}, // centre 20 + 61 / 2 = 50; halves 5
        {5, {{28, 40}, {10, 60}, {30, 20}}}, // centre 10 + 46 / 2 = 33; halves 5 and 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        screen->DeleteAllUnits();
        CPicDoc* doc = Open(screen);
        CUnit* a = Add(screen, 30, 40, 10, 10);
        CUnit* b = Add(screen, 10, 60, 20, 21);
        CUnit* d = Add(screen, 50, 20, 6, 10);
        b->m_lock = 1;
        for (CUnit* u : {a, b, d})
            u->CommitGeometry();
        doc->m_selection = {a, b, d};
        doc->m_pFocusUnit = a;
        doc->AlignSelection(c.mode);
        const CUnit* units[] = {a, b, d};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(QPoint(units[i]->m_x, units[i]->m_y), c.expected[size_t(i)]) << "unit " << i;
        // The moved units are committed: a restore keeps them where they are.
        a->RestoreGeometry();
        EXPECT_EQ(QPoint(a->m_x, a->m_y), c.expected[0]);
    }
}

TEST_F(PicDocTest, UpdateStates)
{
    CPicDoc* doc = Open(screen);
    CUnit* a = Add(screen, 0, 0, 5, 5);
    CUnit* b = Add(screen, 10, 0, 5, 5);
    auto state = [doc](unsigned id) {
        SCmdUI ui;
        EXPECT_TRUE(doc->OnUpdateCmdUI(id, ui)) << id;
        return ui;
    };
    doc->m_selection = {a};
    doc->m_pFocusUnit = a;
    EXPECT_FALSE(state(32965).enabled);
    doc->m_selection = {a, b};
    EXPECT_TRUE(state(32965).enabled);
    EXPECT_TRUE(state(32947).enabled);
    EXPECT_FALSE(state(32948).enabled);

    // The arrow is checked; a tool whose unit class is not built is off.
    EXPECT_TRUE(state(CPicDoc::ID_TOOL_ARROW).checked);
    EXPECT_TRUE(state(CPicDoc::ID_TOOL_ARROW).enabled);
    EXPECT_FALSE(state(32861).checked);
    EXPECT_TRUE(state(32861).enabled); // the read variable exists
    // Every built class's tool is on; a class the factory knows without a
    // constructor keeps its tool off.
    for (const CUnitFactory::ClassKey& key : CUnitFactory::ClassKeys()) {
        if (!CPicDoc::IsToolId(key.key))
            continue;
        EXPECT_EQ(state(key.key).enabled, key.create != nullptr) << key.className;
    }

    EXPECT_FALSE(state(57643).enabled);
    screen->PushUndo();
    EXPECT_TRUE(state(57643).enabled);
    // Never in the PickSave screen's own window.
    CPicDoc* pickDoc = Open(pickSave);
    pickSave->PushUndo();
    SCmdUI ui;
    pickDoc->OnUpdateCmdUI(57643, ui);
    EXPECT_FALSE(ui.enabled);
}

TEST_F(PicDocTest, HidingRecordsNoUndo)
{
    CPicDoc* doc = Open(screen);
    CUnit* a = Add(screen, 0, 0, 5, 5);
    doc->m_pFocusUnit = a;
    doc->OnHideUnit();
    EXPECT_TRUE(a->m_flags & CUnit::kFlagHidden);
    EXPECT_FALSE(screen->CanUndo());
    doc->OnShowUnit();
    EXPECT_FALSE(a->m_flags & CUnit::kFlagHidden);
}

TEST_F(PicDocTest, CommonLayerMovesBothWays)
{
    CPic* second = AddScreen(ProjectNodes().ScreenFolder, 2);
    CPicDoc* doc = Open(screen);
    CPicDoc* other = Open(second);
    CUnit* a = Add(screen, 0, 0, 5, 5);
    doc->m_selection = {a};
    doc->m_pFocusUnit = a;
    doc->OnMoveToCommonLayer();
    EXPECT_EQ(screen->GetUnitCount(), 0);
    ASSERT_EQ(common->GetUnitCount(), 1);
    EXPECT_EQ(doc->m_selection, std::vector<CUnit*>{a});

    other->m_selection = {a};
    doc->OnMoveFromCommonLayer();
    EXPECT_EQ(common->GetUnitCount(), 0);
    EXPECT_EQ(screen->GetUnitCount(), 1);
    EXPECT_TRUE(other->m_selection.empty());
}

TEST_F(PicDocTest, PastesStepAwayFromTheCopiedPlaceWithinTheScreen)
{
    struct Case
    {
        const char* name;
        bool system;
        int x, width;
        bool locked;
        std::vector<int> expectedX; // after each paste
        std::vector<int> expectedY;
        int expectedWidth = 0;      // 0: the width copied
    };
    // (The screen is 800 pixels wide.) A unit never goes past the screen's
    // left edge: one wider than the screen is cut to it.
    const Case cases[] = {
        {"twice in an ordinary screen", false, 100, 20, false, {110, 120}, {110, 120}},
        {"in a system screen", true, 100, 20, false, {120}, {120}},
        {"five pixels from the right edge", false, 775, 20, false, {780}, {110}},
        {"reaching beyond the right edge", false, 790, 40, false, {760}, {110}},
        {"far beyond the right edge, from a larger screen", false, 1500, 60, false, {740}, {110}},
        {"wider than the screen", false, 100, 900, false, {0, 0}, {110, 120}, 800},
        {"locked", false, 100, 20, true, {100}, {100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPic* pic = c.system ? systemScreen : screen;
        pic->DeleteAllUnits();
        CPicDoc* doc = Open(pic);
        CUnit* a = Add(pic, c.x, 100, c.width, 10);
        a->m_lock = c.locked ? 1 : 0;
        a->CommitGeometry();
        doc->m_selection = {a};
        doc->OnEditCopy();
        for (size_t i = 0; i < c.expectedX.size(); ++i) {
            doc->OnEditPaste();
            ASSERT_EQ(doc->m_selection.size(), 1u);
            const CUnit* pasted = doc->m_selection.front();
            EXPECT_EQ(pasted, doc->m_pFocusUnit);
            EXPECT_EQ(pasted->m_x, c.expectedX[i]) << "paste " << i;
            EXPECT_EQ(pasted->m_y, c.expectedY[i]) << "paste " << i;
            EXPECT_EQ(pasted->m_width, c.expectedWidth ? c.expectedWidth : c.width) << "paste " << i;
        }
        m_template.CloseDocument(doc);
    }
}

TEST_F(PicDocTest, PastedOwnersAndCompanionsGetFreshLinkIds)
{
    CPicDoc* doc = Open(screen);
    CUnit* owner = Add(screen, 0, 0, 10, 10, 68, 4);
    Add(pickSave, 0, 0, 1, 1, 69, 4);
    doc->m_selection = {owner};
    doc->OnEditCopy();
    doc->OnEditPaste();
    doc->OnEditPaste();
    ASSERT_EQ(screen->GetUnitCount(), 3);
    EXPECT_EQ(screen->m_units[1]->m_linkId, 5);
    EXPECT_EQ(screen->m_units[2]->m_linkId, 6);
    ASSERT_EQ(pickSave->GetUnitCount(), 3);
    EXPECT_EQ(pickSave->m_units[1]->m_linkId, 5);
    EXPECT_EQ(pickSave->m_units[2]->m_linkId, 6);
}

TEST_F(PicDocTest, PasteWithoutUnitsOnTheClipboardOnlyRecordsUndo)
{
    CPicDoc* doc = Open(screen);
    CUnit* a = Add(screen, 0, 0, 5, 5);
    doc->m_selection = {a};
    doc->OnEditPaste();
    EXPECT_EQ(screen->GetUnitCount(), 1);
    EXPECT_TRUE(doc->m_selection.empty());
    EXPECT_EQ(screen->UndoDepth(), 1);
    EXPECT_EQ(doc->m_nPasteCount, 0);
}

TEST_F(PicDocTest, UndoBringsBackDeletedUnitsAndEmptiesTheSelection)
{
    CPicDoc* doc = Open(screen);
    CUnit* a = Add(screen, 3, 4, 5, 6);
    doc->m_selection = {a};
    doc->m_pFocusUnit = a;
    doc->OnEditDelete();
    ASSERT_EQ(screen->GetUnitCount(), 0);
    doc->OnEditUndo();
    ASSERT_EQ(screen->GetUnitCount(), 1);
    EXPECT_EQ(screen->m_units[0]->m_x, 3);
    EXPECT_TRUE(doc->m_selection.empty());
    EXPECT_EQ(doc->m_pFocusUnit, nullptr);
}

TEST_F(PicDocTest, SwitchesFlipAndRedrawEveryWindow)
{
    CPicDoc* doc = Open(screen);
    CPicDoc* other = Open(systemScreen);
    const int before = m_template.ViewOf(other)->wholeInvalidations;
    doc->OnToggleGrid();
    EXPECT_EQ(EditorSettings().g_ShowGrid, 1);
    doc->OnTogglePreviewState();
    EXPECT_EQ(PreviewState().g_PreviewOnState, 1);
    EXPECT_EQ(m_template.ViewOf(other)->wholeInvalidations, before + 2);
    doc->OnToggleGrid();
    EXPECT_EQ(EditorSettings().g_ShowGrid, 0);
}

namespace {

// How often a unit is held by the screen and the common layer together.
int Held(const CPic* a, const CPic* b, const CUnit* unit, int x)
{
    int n = 0;
    for (const CPic* pic : {a, b})
        for (const auto& u : pic->m_units)
            n += u.get() == unit || (!unit && u->m_x == x);
    return n;
}

} // namespace

// From Common Layer after an earlier step, then Undo: the unit is back in the
// common layer, once. To Common Layer, then Undo: back in the screen only.
TEST_F(PicDocTest, UndoAcrossTheCommonLayerNeitherLosesNorCopiesAUnit)
{
    CPicDoc* doc = Open(screen);
    CUnit* other = Add(screen, 100, 0, 5, 5);
    CUnit* r = Add(common, 200, 0, 5, 5);
    doc->m_selection = {other};
    doc->m_pFocusUnit = other;
    doc->AlignSelection(0); // an earlier undo level of the screen
    doc->m_selection = {r};
    doc->m_pFocusUnit = r;
    doc->OnMoveFromCommonLayer();
    ASSERT_EQ(screen->GetUnitCount(), 2);
    ASSERT_EQ(common->GetUnitCount(), 0);
    doc->OnEditUndo();
    EXPECT_EQ(Held(screen, common, nullptr, 200), 1);
    ASSERT_EQ(common->GetUnitCount(), 1);
    EXPECT_EQ(common->m_units[0]->m_x, 200);
    EXPECT_EQ(screen->GetUnitCount(), 1);

    CUnit* s = Add(screen, 300, 0, 5, 5);
    doc->m_selection = {s};
    doc->m_pFocusUnit = s;
    doc->OnMoveToCommonLayer();
    ASSERT_EQ(common->GetUnitCount(), 2);
    doc->OnEditUndo();
    EXPECT_EQ(Held(screen, common, nullptr, 300), 1);
    EXPECT_EQ(common->GetUnitCount(), 1);
    EXPECT_EQ(screen->GetUnitCount(), 2);
    EXPECT_TRUE(m_messages.Calls().empty());

    // Deleting a unit of the common layer: Undo brings it back there.
    CUnit* c = common->m_units[0].get();
    doc->m_selection = {c};
    doc->m_pFocusUnit = c;
    doc->OnEditDelete();
    ASSERT_EQ(common->GetUnitCount(), 0);
    doc->OnEditUndo();
    ASSERT_EQ(common->GetUnitCount(), 1);
    EXPECT_EQ(common->m_units[0]->m_x, 200);
}

// Another screen took the unit out of the common layer since: Undo of the
// move into the common layer would make it twice, and is refused with a
// message; nothing changes. The same for a unit another screen put into the
// common layer since a move out of it, which Undo would lose.
TEST_F(PicDocTest, UndoThatWouldCopyOrLoseAUnitIsRefused)
{
    CPic* second = AddScreen(ProjectNodes().ScreenFolder, 2);
    CPicDoc* doc = Open(screen);
    CPicDoc* other = Open(second);
    CUnit* a = Add(screen, 10, 0, 5, 5);
    doc->m_selection = {a};
    doc->m_pFocusUnit = a;
    doc->OnMoveToCommonLayer();
    other->m_selection = {a};
    other->m_pFocusUnit = a;
    other->OnMoveFromCommonLayer();
    ASSERT_EQ(second->GetUnitCount(), 1);

    doc->OnEditUndo();
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_TRUE(m_messages.Calls()[0].text.contains("twice")) << m_messages.Calls()[0].text.toStdString();
    EXPECT_EQ(screen->GetUnitCount(), 0);
    EXPECT_EQ(common->GetUnitCount(), 0);
    EXPECT_EQ(second->GetUnitCount(), 1);
    EXPECT_EQ(screen->UndoDepth(), 1) << "the level stays";

    // The second screen's Undo puts it back into the common layer; now the
    // first screen's Undo restores both lists as they were.
    other->OnEditUndo();
    ASSERT_EQ(common->GetUnitCount(), 1);
    EXPECT_EQ(second->GetUnitCount(), 0);
    doc->OnEditUndo();
    EXPECT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_EQ(screen->GetUnitCount(), 1);
    EXPECT_EQ(common->GetUnitCount(), 0);

    // Out of the common layer into the first screen; the second screen puts
    // another unit into the common layer: Undo here would lose it.
    CUnit* b = Add(common, 20, 0, 5, 5);
    doc->m_selection = {b};
    doc->m_pFocusUnit = b;
    doc->OnMoveFromCommonLayer();
    CUnit* c = Add(second, 30, 0, 5, 5);
    other->m_selection = {c};
    other->m_pFocusUnit = c;
    other->OnMoveToCommonLayer();
    m_messages.Clear();
    doc->OnEditUndo();
    ASSERT_EQ(m_messages.Calls().size(), 1u);
    EXPECT_TRUE(m_messages.Calls()[0].text.contains("lose")) << m_messages.Calls()[0].text.toStdString();
    EXPECT_EQ(Held(screen, common, nullptr, 20), 1);
    EXPECT_EQ(Held(second, common, nullptr, 30), 1);
}
