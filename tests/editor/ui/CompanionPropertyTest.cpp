// Charts and their data stores through random runs of the editor's and the
// project tree's commands, as a user gives them: charts of every kind placed
// (a trend chart, an XY trend, a history table, an event history, a time
// trend that records), units copied, cut, pasted and deleted, grouped with a
// rectangle and ungrouped, Ungroup given to a chart itself, units aligned,
// undone, saved as a unit template and inserted again, screens copied, cut,
// pasted and deleted, in two projects between which the clipboard carries
// screens and units, and moved to and from the common layer, the project
// saved and reopened. After every command the saved project file is read
// back: every data store in its PickSave screen belongs to exactly one chart,
// wherever the chart sits, and every chart has all of its stores. The
// compiled screen 65535 carries exactly the stores the charts pair with.

#include "app/ProjectFile.h"
#include "app/ShellState.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "compile/DownloadImageBuilder.h"
#include "compile/DownloadImageReader.h"
#include "editor/EditorState.h"
#include "editor/PicDoc.h"
#include "editor/ui/ChildFrame.h"
#include "editor/ui/PicDocTemplate.h"
#include "editor/ui/PicView.h"
#include "inhouse/ui/Property.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/AppServices.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/PicCompanions.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitGroup.h"
#include "model/UnitRecord.h"
#include "platform/CommandIds.h"
#include "platform/ui/PropertyPage.h"
#include "support/ChartStores.h"
#include "support/ChildWidget.h"
#include "support/ScreenTreeFixture.h"
#include "support/ProjectImage.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/data/UnitTrend.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr unsigned kTimeTrendTool = 32900;
constexpr unsigned kRectangleTool = 32802;

// Runs each sheet as the program does and presses OK; only the pages a test
// edits are opened.
class OkSheetService final : public CPropertySheetService
{
public:
    std::function<void(CProperty&)> edit;
    bool Run(const SPropertySheetRequest& request) override
    {
        std::unique_ptr<CProperty> sheet = CWidgetPropertySheetService::BuildSheet(request);
        if (edit)
            edit(*sheet);
        sheet->PressOk();
        return !sheet->isVisible();
    }
};

class CompanionPropertyTest : public ScreenTreeFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        frame = &StartApp();
        bar = frame->TreeBar();
        m_previous = CPropertySheetService::Install(&m_sheets);
    }
    void TearDown() override
    {
        ShellState().g_FocusOwner = 0;
        CPropertySheetService::Install(m_previous);
        m_messages.Reply(IDNO);
        MainFrameFixture::TearDown();
    }

    // ---- the two projects -------------------------------------------------------
    QString ProjectPath(int which) const
    {
        return QDir(m_data.path()).filePath(QString("p%1-%2.vxp").arg(m_generation).arg(which));
    }
    // Both projects anew: copies of the panel's template project with screens
    // 1 and 2 only (made once); the first one is opened.
    void NewProjects()
    {
        if (m_generation > 0)
            ASSERT_TRUE(frame->OnFileSave()); // the project open until now is left saved
        ++m_generation;
        const QString base = QDir(m_data.path()).filePath("base.vxp");
        if (!QFile::exists(base)) {
            ASSERT_TRUE(QFile::copy(QString(KORVINEL_SOURCE_INSTALL_DIR) + "/English/Panel/TK30/TK30-S5/Project.vxp",
                                    base));
            ASSERT_TRUE(frame->OpenProjectFile(QFile::encodeName(base).toStdString()));
            bar->Clear();
            SProjectNodes& nodes = ProjectNodes();
            nodes.ScreenFolder->m_children.clear();
            // Of the system screens only 65535 is needed: the PickSave
            // screen's units go to the panel with it.
            std::erase_if(nodes.SystemScreenFolder->m_children, [](const std::unique_ptr<CTreeNode>& node) {
                return !node->m_pic || node->m_pic->m_number != 65535;
            });
            nodes.SystemWindowFolder->m_children.clear();
            for (int number : {1, 2}) {
                auto node = std::make_unique<CTreeNode>();
                node->m_name = "screen " + std::to_string(number);
                node->SetScreen(std::make_unique<CPic>());
                node->m_pic->m_number = number;
                nodes.ScreenFolder->AddChild(std::move(node));
            }
            bar->CreateRootItems();
            bar->FillFromProject(false);
            ASSERT_TRUE(frame->OnFileSave());
            m_startPickSave.clear();
            for (const auto& u : ProjectNodes().PickSaveScreen()->m_units)
                m_startPickSave.push_back(CUnitRecord::ToBytes(*u));
        }
        for (int which : {0, 1})
            ASSERT_TRUE(QFile::copy(base, ProjectPath(which)));
        m_open = 0;
        ASSERT_TRUE(frame->OpenProjectFile(QFile::encodeName(ProjectPath(0)).toStdString()));
        if (m_systemScreenBase == 0)
            m_systemScreenBase = CompiledSystemScreenUnits();
    }
    void SwitchProject()
    {
        ASSERT_TRUE(frame->OnFileSave());
        m_open = 1 - m_open;
        ASSERT_TRUE(frame->OpenProjectFile(QFile::encodeName(ProjectPath(m_open)).toStdString()));
    }

    // The open project saved and opened again; saved once more it gives the
    // bytes it was read from.
    void Reopen()
    {
        ASSERT_TRUE(frame->OnFileSave());
        const QString path = ProjectPath(m_open);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        file.close();
        ASSERT_TRUE(frame->OpenProjectFile(QFile::encodeName(path).toStdString()));
        std::string error;
        const Bytes again = CProjectFile::ToBytes(CurrentProject(), &error);
        ASSERT_FALSE(again.empty()) << error;
        EXPECT_TRUE(again == Bytes(saved.begin(), saved.end())) << "the reopened project saves other bytes";
    }

    // ---- screens, the editor and the tree ---------------------------------------
    // The tool chosen and a rectangle dragged on the screen.
    void Place(int number, unsigned tool, QPoint from, QPoint to, bool recording = false)
    {
        CPicView* view = Open(number, true);
        ASSERT_NE(view, nullptr);
        if (recording)
            m_sheets.edit = chartstores::RecordSamples;
        DragTool(*view, tool, from, to);
        m_sheets.edit = nullptr;
    }
    void Select(CPicView& view, const std::vector<CUnit*>& units)
    {
        CPicDoc* doc = view.GetDocument();
        doc->m_selection = units;
        doc->m_pFocusUnit = units.empty() ? nullptr : units.front();
    }
    // ---- the invariant ----------------------------------------------------------
    static bool IsOwner(const CUnit& unit)
    {
        switch (CPicCompanions::TemplateType(unit)) {
        case 31:
        case 68:
        case 80:
        case 138:
        case 144:
        case 151: return true;
        default: return false;
        }
    }
    // The charts of every screen and window but the PickSave one, at any
    // depth of their screen's unit tree.
    static void OwnersIn(const CUnit& unit, std::vector<const CUnit*>& out)
    {
        if (IsOwner(unit)) {
            out.push_back(&unit);
            return;
        }
        for (const auto& member : unit.m_subUnits)
            OwnersIn(*member, out);
    }
    static std::vector<const CUnit*> Owners(const SProjectNodes& nodes)
    {
        std::vector<const CUnit*> out;
        for (CTreeNode* node : nodes.InFileOrder()) {
            if (!node)
                continue;
            std::vector<CPic*> screens;
            node->CollectScreens(screens);
            for (const CPic* pic : screens)
                if (pic != nodes.PickSaveScreen())
                    for (const auto& u : pic->m_units)
                        OwnersIn(*u, out);
        }
        return out;
    }
    // Every store added to the PickSave screen belongs to exactly one chart,
    // every chart has its stores, and the template's own PickSave units are
    // untouched. The number of stores; false with the reason when not so.
    bool Paired(const SProjectNodes& nodes, int* stores, std::string* why) const
    {
        const CPic* pickSave = nodes.PickSaveScreen();
        std::map<const CUnit*, int> claims;
        std::ostringstream out;
        *stores = 0;
        for (const CUnit* owner : Owners(nodes)) {
            const std::vector<CUnit*> mine = CPicCompanions::Collect(*owner, pickSave);
            if (int(mine.size()) != chartstores::ExpectedStores(*owner))
                out << "a chart of template type " << CPicCompanions::TemplateType(*owner) << " has " << mine.size()
                    << " stores of its " << chartstores::ExpectedStores(*owner) << "; ";
            for (const CUnit* c : mine)
                ++claims[c];
            *stores += int(mine.size());
        }
        if (pickSave->m_units.size() < m_startPickSave.size())
            out << "the PickSave screen lost units of its own; ";
        for (size_t i = 0; i < pickSave->m_units.size(); ++i) {
            const CUnit* u = pickSave->m_units[i].get();
            if (i < m_startPickSave.size()) {
                if (CUnitRecord::ToBytes(*u) != m_startPickSave[i])
                    out << "PickSave unit " << i << " of the template changed; ";
            } else if (claims[u] != 1) {
                out << "the store " << i << " of template type " << CPicCompanions::TemplateType(*u) << " belongs to "
                    << claims[u] << " charts; ";
            }
        }
        *why = out.str();
        return why->empty();
    }
    // The file image that saving the open project writes, read back.
    void CheckSavedFile()
    {
        std::string error;
        const Bytes file = CProjectFile::ToBytes(CurrentProject(), &error);
        ASSERT_FALSE(file.empty()) << error;
        std::unique_ptr<CProject> saved = CProjectFile::Read(file, CurrentProject(), &error);
        ASSERT_NE(saved, nullptr) << error;
        int stores = 0;
        std::string why;
        EXPECT_TRUE(Paired(saved->nodes, &stores, &why)) << "in the saved file: " << why;
        if (m_checkBytes) {
            EXPECT_TRUE(CProjectFile::ToBytes(*saved, &error) == file) << "the file read back saves other bytes";
        }
    }
    // How many entries of the compiled screen a PickSave unit turns into.
    static int EntriesOf(const CUnit& store)
    {
        CPic::UnitList out;
        CPic::ReduceUnit(AppServices().CloneUnit(store), true, out);
        return int(out.size());
    }
    // The unit count of the compiled screen 65535.
    static int CompiledSystemScreenUnits()
    {
        const Bytes body = projectimage::CompiledScreen(65535);
        // The screen's colour (as many bytes as the panel's colours take),
        // then the u16 unit count.
        const int bits = PanelSettings().g_ColorBits;
        const size_t at = bits <= 8 ? 1 : bits == 32 ? 4 : bits == 24 ? 3 : 2;
        if (body.size() < at + 2)
            return -1;
        return body[at] | body[at + 1] << 8;
    }
    // Screen 65535 of the compiled project carries the template's own
    // PickSave units and the stores the charts pair with, no more.
    void CheckCompiledImage()
    {
        const SProjectNodes& nodes = ProjectNodes();
        const CPic* pickSave = nodes.PickSaveScreen();
        int expected = m_systemScreenBase;
        for (const CUnit* owner : Owners(nodes))
            for (const CUnit* c : CPicCompanions::Collect(*owner, pickSave))
                expected += EntriesOf(*c);
        EXPECT_EQ(CompiledSystemScreenUnits(), expected) << "the stores that screen 65535 carries";
    }

    // ---- commands ------------------------------------------------------------------
    // One command, written as a letter and the number of the screen it acts
    // on (the screen's place among the screens for the tree's paste):
    //   T X H E R  a trend chart, XY trend, history table, event history, or
    //              time trend that records, placed by a drag at `at`
    //   t          a time trend that does not record;  r  a rectangle
    //   o          the last unit's sheet opened, its recording switched on
    //   c C        copy the last unit, all units;  x  cut the last unit
    //   p          paste units;  d D  delete the last unit, all units
    //   g          group all units;  G  ungroup the last group (the main
    //              window's command);  u  undo
    //   f          the last unit saved as a unit template file and inserted
    //   s S        copy, cut the screen;  v  paste a screen;  k  delete it
    //              (one clipboard: p pastes after c C x, v after s S only)
    //   w          the other project opened (the open one saved)
    //   l          the last unit moved to the common layer
    //   L          a unit of the common layer moved to the screen
    //   j          a group among `units` ungrouped, in whichever layer (by the
    //              main window's command or, at an even `at`, by its editor)
    //   O          the project saved and opened again: the same bytes
    //   U          Ungroup given to a template unit among `units`: refused
    //   a          an Align command (the one `at` draws) on `units`
    // `units` overrides the units "last" and "all" name. False when the
    // command finds nothing to act on. A command that places, pastes,
    // deletes, moves or ungroups units, or pastes or deletes a screen, must
    // have done so on the screen it names and nowhere else.
    bool Execute(char command, int number, QPoint at = {10, 10}, std::vector<CUnit*> units = {})
    {
        CPic* screen = Screen(number);
        EXPECT_NE(screen, nullptr) << number;
        if (!screen)
            return false;
        const bool all = command == 'C' || command == 'D' || command == 'g';
        if (units.empty()) {
            if (all)
                for (const auto& u : screen->m_units)
                    units.push_back(u.get());
            else if (!screen->m_units.empty())
                units.push_back(screen->m_units.back().get());
        }
        const UnitCounts before = CountUnits();
        const std::optional<UnitCounts> expected = ExpectedCounts(command, number, units, before);
        const SClipboard clipboard = m_clipboard;
        if (!Perform(command, number, at, units))
            return false;
        const UnitCounts after = CountUnits();
        if (expected) {
            EXPECT_EQ(after, *expected) << "the units of each screen (" << kCommonLayer
                                        << " the common layer) after " << command << number;
        } else if (command == 'v') {
            // The pasted screen is the one number more, with the copied
            // screen's units; the others are as they were.
            UnitCounts others = after;
            const auto added = std::find_if(others.begin(), others.end(),
                                            [&](const auto& entry) { return !before.count(entry.first); });
            EXPECT_TRUE(added != others.end() && added->second == clipboard.units)
                << "the screen pasted with " << clipboard.units << " units";
            if (added != others.end())
                others.erase(added);
            EXPECT_EQ(others, before) << "the other screens after the paste";
        }
        return true;
    }

    // ---- what a command does to the units of each screen ---------------------------
    // The top-level units of every screen by number, and of the common layer.
    static constexpr int kCommonLayer = -1;
    using UnitCounts = std::map<int, size_t>;
    static UnitCounts CountUnits()
    {
        UnitCounts counts;
        for (const auto& node : ProjectNodes().ScreenFolder->m_children)
            if (node->m_pic)
                counts[node->m_pic->m_number] = node->m_pic->m_units.size();
        if (const CPic* common = ProjectNodes().CommonLayerScreen())
            counts[kCommonLayer] = common->m_units.size();
        return counts;
    }
    // The list that holds `unit` among its top-level units: the screen's
    // number or kCommonLayer; 0 for none.
    static int ListOf(const CUnit* unit, int number)
    {
        const auto holds = [unit](const CPic* pic) {
            return pic && std::any_of(pic->m_units.begin(), pic->m_units.end(),
                                      [unit](const auto& u) { return u.get() == unit; });
        };
        return holds(Screen(number)) ? number : holds(ProjectNodes().CommonLayerScreen()) ? kCommonLayer : 0;
    }
    // The group Ungroup takes apart: for 'G' the screen's last plain group,
    // for 'j' the first among `units`; null for none.
    static CUnit* GroupToUngroup(char command, int number, const std::vector<CUnit*>& units)
    {
        const auto plain = [](const CUnit* u) {
            return dynamic_cast<const CUnitGroup*>(u) && u->m_templateCode == CUnit::kNoTemplate;
        };
        if (command == 'j') {
            const auto group = std::find_if(units.begin(), units.end(), plain);
            return group == units.end() ? nullptr : *group;
        }
        CUnit* group = nullptr;
        for (const auto& u : Screen(number)->m_units)
            if (plain(u.get()))
                group = u.get();
        return group;
    }
    // The counts after the command, on `units` of the screen `number`, from
    // those before; none for a command that adds, takes or joins units no
    // other way (or 'v', whose new screen's number is not known before).
    std::optional<UnitCounts> ExpectedCounts(char command, int number, const std::vector<CUnit*>& units,
                                             UnitCounts counts) const
    {
        const auto in = [&](int list) {
            return size_t(std::count_if(units.begin(), units.end(), [&](CUnit* u) { return ListOf(u, number) == list; }));
        };
        switch (command) {
        case 'T':
        case 'X':
        case 'H':
        case 'E':
        case 'R':
        case 't':
        case 'r':
        case 'f': ++counts[number]; return counts;
        case 'p': counts[number] += m_clipboard.units; return counts;
        case 'd':
        case 'D':
        case 'x': {
            // Delete takes the units of the layer of the first one only.
            const int list = units.empty() ? 0 : ListOf(units.front(), number);
            if (list != 0)
                counts[list] -= in(list);
            return counts;
        }
        case 'l': {
            const size_t moved = in(number);
            counts[number] -= moved;
            counts[kCommonLayer] += moved;
            return counts;
        }
        case 'L': {
            const size_t moved = in(kCommonLayer);
            counts[kCommonLayer] -= moved;
            counts[number] += moved;
            return counts;
        }
        case 'G':
        case 'j': {
            // The group's members take its place in its layer.
            const CUnit* group = GroupToUngroup(command, number, units);
            const int list = group ? ListOf(group, number) : 0;
            if (list == 0)
                return std::nullopt;
            counts[list] += group->m_subUnits.size() - 1;
            return counts;
        }
        case 'k':
        case 'S': counts.erase(number); return counts;
        case 'c':
        case 'C':
        case 's':
        case 'O':
        case 'U':
        case 'a':
        case 'o': return counts;
        default: return std::nullopt;
        }
    }

    // The command itself (see Execute).
    bool Perform(char command, int number, QPoint at, const std::vector<CUnit*>& units)
    {
        CPic* screen = Screen(number);
        auto withView = [&](const std::function<void(CPicView&)>& fn) {
            CPicView* view = Open(number, true);
            EXPECT_NE(view, nullptr);
            if (view)
                fn(*view);
        };
        switch (command) {
        case 'T': Place(number, 32980, at, at + QPoint(100, 70)); return true;
        case 'X': Place(number, 32845, at, at + QPoint(100, 70)); return true;
        case 'H': Place(number, 32775, at, at + QPoint(100, 70)); return true;
        case 'E': Place(number, 33021, at, at + QPoint(100, 70)); return true;
        case 'R': Place(number, kTimeTrendTool, at, at + QPoint(100, 70), true); return true;
        case 't': Place(number, kTimeTrendTool, at, at + QPoint(100, 70)); return true;
        case 'r': Place(number, kRectangleTool, at, at + QPoint(40, 30)); return true;
        case 'p':
            if (m_clipboard.kind != SClipboard::EKind::Units)
                return false;
            withView([&](CPicView&) { EXPECT_TRUE(frame->OnCommand(ID_EDIT_PASTE)); });
            return true;
        case 'u':
            withView([](CPicView& view) { view.GetDocument()->OnEditUndo(); });
            return true;
        case 's':
        case 'S':
            if (command == 'S' && Numbers().size() < 2)
                return false;
            m_clipboard = {SClipboard::EKind::Screen, screen->m_units.size()};
            TreeCommand(number, command == 's' ? ID_TREE_COPY : ID_TREE_CUT);
            return true;
        case 'v':
            if (m_clipboard.kind != SClipboard::EKind::Screen)
                return false;
            PasteScreen(ID_TREE_PASTE);
            return true;
        case 'k':
            if (Numbers().size() < 2)
                return false;
            TreeCommand(number, ID_TREE_DELETE);
            return true;
        case 'w': SwitchProject(); return true;
        case 'O': Reopen(); return true;
        case 'L': {
            CPic* common = ProjectNodes().CommonLayerScreen();
            if (units.empty() || !common || std::none_of(units.begin(), units.end(), [&](CUnit* u) {
                    return std::any_of(common->m_units.begin(), common->m_units.end(),
                                       [u](const auto& c) { return c.get() == u; });
                }))
                return false;
            withView([&](CPicView& view) {
                Select(view, units);
                EXPECT_TRUE(frame->OnCommand(ID_FROM_COMMON_LAYER));
            });
            return true;
        }
        default: break;
        }
        if (units.empty())
            return false;
        switch (command) {
        case 'c':
        case 'C':
        case 'x':
            withView([&](CPicView& view) {
                Select(view, units);
                EXPECT_TRUE(frame->OnCommand(command == 'x' ? ID_EDIT_CUT : ID_EDIT_COPY));
            });
            m_clipboard = {SClipboard::EKind::Units, units.size()};
            return true;
        case 'd':
        case 'D':
            withView([&](CPicView& view) {
                Select(view, units);
                view.OnKeyDown(Qt::Key_Delete);
            });
            return true;
        case 'g':
            if (units.size() < 2)
                return false;
            withView([&](CPicView& view) {
                Select(view, units);
                // The group may offer a member's colours as its own: taken.
                QTimer::singleShot(0, [] {
                    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                        dialog->accept();
                });
                EXPECT_TRUE(view.OnCmdMsg(ID_GROUP));
                QCoreApplication::processEvents();
            });
            return true;
        case 'G':
        case 'j': {
            // As the menu, the tool bar and Ctrl+U give it, through the main
            // window; 'j' at an even `at` to the screen's editor itself.
            CUnit* group = GroupToUngroup(command, number, units);
            if (!group)
                return false;
            withView([&](CPicView& view) {
                Select(view, {group});
                const bool mainWindow = command == 'G' || at.x() % 2 != 0;
                EXPECT_TRUE(mainWindow ? frame->OnCommand(ID_UNGROUP) : view.OnCmdMsg(ID_UNGROUP));
            });
            return true;
        }
        case 'l':
            withView([&](CPicView& view) {
                Select(view, units);
                EXPECT_TRUE(frame->OnCommand(ID_TO_COMMON_LAYER));
            });
            return true;
        case 'o':
            if (CPicCompanions::TemplateType(*units.front()) != 144)
                return false;
            withView([&](CPicView& view) {
                Select(view, {units.front()});
                m_sheets.edit = chartstores::RecordSamples;
                EXPECT_TRUE(view.OnCmdMsg(ID_UNIT_PROPERTIES));
                m_sheets.edit = nullptr;
            });
            return true;
        case 'f':
            withView([&](CPicView& view) {
                const QString path = QDir(m_data.path()).filePath("unit.dvt");
                std::string error;
                EXPECT_TRUE(view.GetDocument()->SaveUnitTemplate(*units.front(), QFile::encodeName(path).toStdString(),
                                                                 units.front()->m_templateCode, &error))
                    << error;
                view.OnInsertTemplateFile(path);
            });
            return true;
        case 'U': return UngroupTemplateStep(number, units);
        case 'a': return AlignStep(number, units, at);
        default: ADD_FAILURE() << "no command " << command; return false;
        }
    }
    // ---- step kinds --------------------------------------------------------------
    // Ungroup given to the first template unit among `units` (a chart, a time
    // trend, an option list), wherever it sits: the main window does not
    // offer it, and the command given all the same leaves the unit whole in
    // its layer and records no undo level. False without a template unit.
    bool UngroupTemplateStep(int number, const std::vector<CUnit*>& units)
    {
        const auto it = std::find_if(units.begin(), units.end(), [](const CUnit* u) {
            return u->GetTypeKey() == CUnitGroup::kTypeKey && u->m_templateCode != CUnit::kNoTemplate;
        });
        if (it == units.end())
            return false;
        CUnit* unit = *it;
        CPicView* view = Open(number, true);
        EXPECT_NE(view, nullptr);
        if (!view)
            return false;
        Select(*view, {unit});
        COwnerList<CUnit>* layer = view->GetDocument()->LayerOf(unit);
        const size_t parts = unit->m_subUnits.size();
        const size_t count = layer->size();
        const int depth = Screen(number)->UndoDepth();
        frame->UpdateCommandUI();
        EXPECT_FALSE(frame->Action(ID_UNGROUP)->isEnabled()) << "Ungroup offered for a template unit";
        EXPECT_TRUE(frame->OnCommand(ID_UNGROUP));
        EXPECT_EQ(layer->size(), count);
        EXPECT_TRUE(std::any_of(layer->begin(), layer->end(), [unit](const auto& u) { return u.get() == unit; }) &&
                    unit->m_subUnits.size() == parts)
            << "the template unit was taken apart";
        EXPECT_EQ(Screen(number)->UndoDepth(), depth);
        return true;
    }
    // The Align command that `at` draws (one of the six) on `units`, two or
    // more, from the main window. False with fewer.
    bool AlignStep(int number, const std::vector<CUnit*>& units, QPoint at)
    {
        static constexpr unsigned kAlign[] = {ID_ALIGN_LEFT,   ID_ALIGN_RIGHT,   ID_ALIGN_TOP,
                                              ID_ALIGN_BOTTOM, ID_ALIGN_MIDDLES, ID_ALIGN_CENTRES};
        if (units.size() < 2)
            return false;
        CPicView* view = Open(number, true);
        EXPECT_NE(view, nullptr);
        if (!view)
            return false;
        Select(*view, units);
        EXPECT_TRUE(frame->OnCommand(kAlign[size_t(std::abs(at.x())) % std::size(kAlign)]));
        return true;
    }

    // Runs a script of commands ("T1 c1 p1 u1"), checking the saved file
    // after each and the compiled image at the end.
    void RunScript(const std::string& script)
    {
        std::istringstream in(script);
        std::string token, done;
        while (in >> token) {
            done += " " + token;
            SCOPED_TRACE("after" + done);
            EXPECT_TRUE(Execute(token[0], token.size() > 1 ? token[1] - '0' : 1)) << token;
            ASSERT_FALSE(HasFatalFailure());
            CheckSavedFile();
        }
        SCOPED_TRACE(script);
        CheckCompiledImage();
        EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls().front().text.toStdString();
    }

    // `steps` commands drawn by `rng` from `commands`, each on a screen and on
    // up to three of the units `unitsFor` gives for it, drawn too; commands
    // that find nothing to act on are passed over and do not count. The saved
    // file is checked after each; a failure ends the run. What was done
    // (" T1 c2 ...") goes to `done`, traced under `label`.
    void RunDrawn(std::mt19937& rng, const char* commands, int steps, const std::string& label, std::string& done,
                  const std::function<std::vector<CUnit*>(char command, int number)>& unitsFor)
    {
        auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
        for (int step = 0; step < steps;) {
            const std::vector<int> numbers = Numbers();
            const int number = numbers[size_t(pick(int(numbers.size())))];
            const char command = commands[pick(int(std::strlen(commands)))];
            std::vector<CUnit*> units = unitsFor(command, number);
            std::shuffle(units.begin(), units.end(), rng);
            units.resize(std::min(units.size(), size_t(1 + pick(3))));
            if (command == 'g' && units.size() < 2)
                continue;
            const std::string token = std::string(" ") + command + std::to_string(number);
            SCOPED_TRACE(label + ":" + done + token);
            if (!Execute(command, number, QPoint(pick(200), pick(150)), units))
                continue;
            ++step;
            done += token;
            ASSERT_FALSE(HasFatalFailure());
            CheckSavedFile();
            if (HasFailure())
                return;
        }
    }

    // Random runs of every command over every kind of chart, the orders
    // [first, last) of the 25 drawn. The orders go to two suites, each a test
    // process of its own: one process for all of them took minutes on a busy
    // machine, past the time a test is given.
    void RunOrders(int first, int last)
    {
        constexpr int kSteps = 15;
        const char kCommands[] = "TXHERtrrocCxppdDggGuufssvkwUa";
        for (int order = first; order < last; ++order) {
            std::mt19937 rng(unsigned(1000 + order));
            NewProjects();
            ASSERT_FALSE(HasFatalFailure());
            std::string done;
            RunDrawn(rng, kCommands, kSteps, "order " + std::to_string(order), done, [&](char, int number) {
                std::vector<CUnit*> units;
                for (const auto& u : Screen(number)->m_units)
                    units.push_back(u.get());
                return units;
            });
            if (HasFailure())
                return;
            SCOPED_TRACE("order " + std::to_string(order) + ":" + done);
            CheckCompiledImage();
            EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls().front().text.toStdString();
            if (HasFailure())
                return;
        }
    }

    OkSheetService m_sheets;
    CPropertySheetService* m_previous = nullptr;
    int m_open = 0;
    int m_generation = 0;
    std::vector<Bytes> m_startPickSave;
    int m_systemScreenBase = 0;
    // What the clipboard holds (units, or a screen: the program has one
    // clipboard for both) and how many units.
    struct SClipboard
    {
        enum class EKind { Nothing, Units, Screen } kind = EKind::Nothing;
        size_t units = 0;
    } m_clipboard;
    bool m_checkBytes = false; // CheckSavedFile also saves what it read back
};

// The random runs and those across the common layer are suites of their own
// (see RunOrders).
class CompanionPropertyRuns1of2 : public CompanionPropertyTest {};
class CompanionPropertyRuns2of2 : public CompanionPropertyTest {};
class CompanionPropertyCommonLayer : public CompanionPropertyTest {};

} // namespace

// The cases found, each through the commands a user gives.
TEST_F(CompanionPropertyTest, TheCasesFound)
{
    const char* const scripts[] = {
        // Undo of a paste and of a sheet that switched recording on.
        "T1 c1 p1 u1", "E1 c1 p1 u1", "t1 o1 u1",
        // Undo of a delete after another chart took the numbers.
        "T1 D1 T2 u1", "X1 D1 X2 u1", "H1 D1 H2 u1",
        // A unit template file of a chart, and of a group holding one.
        "T1 f1", "R1 r1 g1 f1",
        // Charts inside groups: deleted, copied and pasted, their screens too.
        "T1 r1 g1 D1", "X1 r1 g1 k1", "H1 r1 g1 C1 p1 G1 d1 d1", "X1 r1 g1 s1 v1 k1", "E1 r1 g1 s1 w1 v1 w1 u2",
        "T1 X1 g1 x1 p2 G2 u2 u1"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        NewProjects();
        ASSERT_FALSE(HasFatalFailure());
        RunScript(script);
        if (HasFailure())
            return;
    }
}

// Ungroup from each of its entry points (the tool bar's button, the menu's
// "&Ungroup", its key Ctrl+U, the context menu, and the command given
// while some earlier state left it on) on each kind of template unit: it is
// not offered, and leaves the unit whole with no undo level. A plain group
// is offered it everywhere and taken apart with an undo level, which Undo
// takes back. Then the project saved and opened again saves the same bytes,
// every store keeps its chart, and once the screen is deleted the compiled
// screen 65535 carries none of its stores.
TEST_F(CompanionPropertyTest, UngroupTakesApartPlainGroupsOnlyFromEveryEntryPoint)
{
    constexpr unsigned kOptionListTool = 32941;
    constexpr unsigned kAlignAndOrderBar = 250;
    struct Kind
    {
        const char* name;
        const char* script; // places the unit on screen 2
        unsigned tool;      // or this tool does
        bool plain;         // a plain group, not a template unit
    };
    const Kind kinds[] = {
        {"trend chart", "T2", 0, false},   {"XY trend", "X2", 0, false},
        {"history table", "H2", 0, false}, {"event history", "E2", 0, false},
        {"time trend", "R2", 0, false},    {"option list", "", kOptionListTool, false},
        {"plain group", "r2 r2 g2", 0, true},
    };
    enum class EPath { ToolBar, Menu, Key, ContextMenu, Command };
    const std::pair<EPath, const char*> paths[] = {{EPath::ToolBar, "tool bar"},
                                                   {EPath::Menu, "menu"},
                                                   {EPath::Key, "Ctrl+U"},
                                                   {EPath::ContextMenu, "context menu"},
                                                   {EPath::Command, "command"}};
    // Gives Ungroup through the path on the view's selection; whether it was
    // offered (shown and enabled).
    const auto give = [&](EPath path, CPicView& view) {
        QAction* action = frame->Action(ID_UNGROUP);
        switch (path) {
        case EPath::ToolBar: {
            QToolBar* tools = frame->ToolBar(kAlignAndOrderBar);
            EXPECT_NE(tools, nullptr);
            const QList<QAction*> all = tools ? tools->actions() : QList<QAction*>{};
            EXPECT_TRUE(all.contains(action));
            frame->UpdateCommandUI();
            auto* button = tools ? qobject_cast<QToolButton*>(tools->widgetForAction(action)) : nullptr;
            EXPECT_NE(button, nullptr);
            if (!button)
                return false;
            const bool offered = button->isEnabled();
            button->click();
            return offered;
        }
        case EPath::Menu: {
            QMenu* menu = nullptr;
            for (QAction* top : frame->menuBar()->actions())
                if (top->menu() && top->menu()->actions().contains(action))
                    menu = top->menu();
            EXPECT_NE(menu, nullptr);
            if (!menu)
                return false;
            EXPECT_EQ(action->text(), "&Ungroup");
            Q_EMIT menu->aboutToShow();
            const bool offered = action->isEnabled();
            action->trigger();
            return offered;
        }
        case EPath::Key: {
            frame->UpdateCommandUI();
            const bool offered = action->isEnabled();
            EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
            QTest::keyClick(&view, Qt::Key_U, Qt::ControlModifier);
            return offered;
        }
        case EPath::ContextMenu: {
            CUnit* unit = view.GetDocument()->m_selection.front();
            const QPoint at = view.LogicalToClient(QPoint(unit->m_x + 2, unit->m_y + 2));
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(view.viewport(), &event);
            const QList<QMenu*> menus = view.findChildren<QMenu*>();
            EXPECT_FALSE(menus.isEmpty());
            if (menus.isEmpty())
                return false;
            QMenu* menu = menus.back();
            QAction* entry = nullptr;
            for (QAction* a : menu->actions())
                if (a->data().toUInt() == ID_UNGROUP)
                    entry = a;
            const bool offered = entry && entry->isEnabled();
            if (entry)
                entry->trigger();
            menu->close();
            QCoreApplication::processEvents();
            return offered;
        }
        case EPath::Command: EXPECT_TRUE(frame->OnCommand(ID_UNGROUP)); return false;
        }
        return false;
    };

    // The main window is the active window, as a user's is: the key reaches
    // its shortcuts, and the editor a click opens is the one commands reach.
    // A dialog or menu that closes leaves no window active here.
    const auto activate = [this] {
        frame->activateWindow();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), frame);
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        activate();
        NewProjects();
        ASSERT_FALSE(HasFatalFailure());
        const bool plain = kind.plain;
        if (kind.tool)
            Place(2, kind.tool, {20, 20}, {140, 110});
        else
            RunScript(kind.script);
        ASSERT_FALSE(HasFatalFailure());
        CPic* screen = Screen(2);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->m_units.size(), 1u);
        ASSERT_EQ(screen->m_units.front()->GetTypeKey(), CUnitGroup::kTypeKey);
        EXPECT_EQ(screen->m_units.front()->m_templateCode != CUnit::kNoTemplate, !plain);
        screen->ClearUndo();

        for (const auto& [path, pathName] : paths) {
            SCOPED_TRACE(pathName);
            activate();
            CPicView* view = Open(2, true);
            ASSERT_NE(view, nullptr);
            CUnit* unit = screen->m_units.front().get();
            const size_t parts = unit->m_subUnits.size();
            Select(*view, {unit});
            const bool offered = give(path, *view);
            QCoreApplication::processEvents();
            if (path != EPath::Command)
                EXPECT_EQ(offered, plain) << (plain ? "Ungroup is not offered" : "Ungroup is offered");
            if (plain) {
                EXPECT_EQ(screen->m_units.size(), parts) << "the group is not taken apart";
                EXPECT_EQ(screen->UndoDepth(), 1);
                ASSERT_TRUE(frame->OnCommand(ID_EDIT_UNDO));
                ASSERT_EQ(screen->m_units.size(), 1u) << "Undo gives the group back";
                EXPECT_EQ(screen->m_units.front()->m_subUnits.size(), parts);
            } else {
                ASSERT_EQ(screen->m_units.size(), 1u) << "the unit is taken apart";
                EXPECT_EQ(screen->m_units.front().get(), unit);
                EXPECT_EQ(unit->m_subUnits.size(), parts);
                EXPECT_EQ(screen->UndoDepth(), 0);
            }
            CheckSavedFile();
            if (HasFailure())
                return;
        }
        m_checkBytes = true;
        RunScript("O2 k2");
        m_checkBytes = false;
        EXPECT_EQ(CompiledSystemScreenUnits(), m_systemScreenBase) << "the deleted screen's stores stay";
        if (HasFailure())
            return;
    }
}

// A member whose x follows the group's own x (as the unit structure dialog
// links a property to its owner's) follows nothing once the group is taken
// apart, where it named a unit no longer there: the project saved and
// opened again saves the same bytes.
TEST_F(CompanionPropertyTest, AMemberLinkedToItsGroupFollowsNothingOnceUngrouped)
{
    NewProjects();
    ASSERT_FALSE(HasFatalFailure());
    RunScript("r2 r2 g2");
    CPic* screen = Screen(2);
    ASSERT_EQ(screen->m_units.size(), 1u);
    CUnit* group = screen->m_units.front().get();
    ASSERT_EQ(group->m_subUnits.size(), 2u);
    CUnit* member = group->m_subUnits.back().get();
    member->m_bindX.SetSource(group);
    member->m_bindX.SetKind(1);
    member->m_bindX.SetPropertyIndex(0);
    m_checkBytes = true;
    CheckSavedFile();

    CPicView* view = Open(2, true);
    ASSERT_NE(view, nullptr);
    Select(*view, {group});
    EXPECT_TRUE(frame->OnCommand(ID_UNGROUP));
    ASSERT_EQ(screen->m_units.size(), 2u);
    EXPECT_EQ(screen->m_units.back().get(), member);
    EXPECT_EQ(member->m_bindX.Source(), nullptr);
    RunScript("O2");
}

TEST_F(CompanionPropertyRuns1of2, EveryStoreKeepsExactlyOneChartThroughAnyRunOfCommands) { RunOrders(0, 13); }
TEST_F(CompanionPropertyRuns2of2, EveryStoreKeepsExactlyOneChartThroughAnyRunOfCommands) { RunOrders(13, 25); }

// Random runs over charts and rectangles on two screens and the common
// layer: placed, copied, cut, pasted, deleted, grouped and ungrouped, moved
// to and from the common layer, undone, the project saved and reopened. The
// units a command acts on are taken from the screen and the common layer
// alike. After every command each chart, wherever it sits, has its own
// stores and no store is left without its chart, and the saved file read
// back saves the same bytes.
TEST_F(CompanionPropertyCommonLayer, ChartsAcrossTheCommonLayerKeepTheirOwnStores)
{
    constexpr int kSteps = 60;
    const char kCommands[] = "TXHRtrrcxppdDgggjjuuullLLLOUaa";
    m_checkBytes = true;
    for (const unsigned seed : {21u, 22u, 23u}) {
        std::mt19937 rng(seed);
        NewProjects();
        ASSERT_FALSE(HasFatalFailure());
        std::string done;
        // L takes the units of the common layer only, l those of the screen.
        RunDrawn(rng, kCommands, kSteps, "seed " + std::to_string(seed), done, [&](char command, int number) {
            std::vector<CUnit*> units;
            if (command != 'L')
                for (const auto& u : Screen(number)->m_units)
                    units.push_back(u.get());
            if (command != 'l')
                for (const auto& u : ProjectNodes().CommonLayerScreen()->m_units)
                    units.push_back(u.get());
            return units;
        });
        if (HasFailure())
            return;
        SCOPED_TRACE("seed " + std::to_string(seed) + ":" + done);
        CheckCompiledImage();
        // An Undo the screen cannot take back says so; nothing else is said.
        for (const auto& call : m_messages.Calls())
            EXPECT_TRUE(call.text.startsWith("The last change of this screen cannot be undone"))
                << call.text.toStdString();
        m_messages.Clear();
        if (HasFailure())
            return;
    }
}

// Random steps on a screen and the common layer, charts and rectangles
// alike, then every step undone: each Undo gives back the file the project
// saved before the step it takes back (the PickSave screen's stores in their
// places included), and none is refused. A step that records no level
// (placing, grouping, ungrouping) is taken back with the level before it
// where that level holds the list the step changed.
TEST_F(CompanionPropertyCommonLayer, EveryUndoGivesBackTheFileBeforeItsStep)
{
    const char kCommands[] = "TXHRtrcxppdDgggjjullLLLouUaaa";
    const auto saved = [] {
        std::string error;
        Bytes bytes = CProjectFile::ToBytes(CurrentProject(), &error);
        EXPECT_FALSE(bytes.empty()) << error;
        return bytes;
    };
    for (const unsigned seed : {100u, 101u, 102u, 103u, 104u, 105u}) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
        NewProjects();
        ASSERT_FALSE(HasFatalFailure());
        for (const char command : std::string("TrXr"))
            Execute(command, 1, QPoint(pick(200), pick(150)));
        CPic* screen = Screen(1);
        CPic* common = ProjectNodes().CommonLayerScreen();
        Execute('l', 1, {}, {screen->m_units.front().get()});
        screen->ClearUndo();
        common->ClearUndo();
        Bytes start = saved();
        std::vector<Bytes> before; // the file before each step that recorded a level
        std::string done;
        m_messages.Clear();
        for (int step = 0; step < 12;) {
            const char command = kCommands[pick(int(std::strlen(kCommands)))];
            std::vector<CUnit*> units;
            for (const CPic* pic : {screen, common})
                if ((command != 'L' || pic == common) && (command != 'l' || pic == screen))
                    for (const auto& u : pic->m_units)
                        units.push_back(u.get());
            std::shuffle(units.begin(), units.end(), rng);
            units.resize(std::min(units.size(), size_t(1 + pick(3))));
            if ((command == 'g' && units.size() < 2) || (command == 'u' && before.empty()))
                continue;
            const Bytes file = saved();
            const int depth = screen->UndoDepth();
            SCOPED_TRACE("seed " + std::to_string(seed) + ":" + done + " " + command);
            if (!Execute(command, 1, QPoint(pick(200), pick(150)), units))
                continue;
            ++step;
            done += std::string(" ") + command;
            ASSERT_FALSE(HasFatalFailure());
            if (command == 'u') {
                EXPECT_TRUE(saved() == before.back()) << "Undo gives back the file before the step";
                before.pop_back();
            } else if (screen->UndoDepth() == depth + 1) {
                before.push_back(file);
            } else if (before.empty()) {
                start = saved(); // a step without a level: nothing to take it back
            }
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + ":" + done);
        for (; !before.empty(); before.pop_back()) {
            Execute('u', 1);
            EXPECT_TRUE(saved() == before.back()) << "Undo gives back the file before the step, " << before.size();
        }
        EXPECT_TRUE(saved() == start);
        for (const auto& call : m_messages.Calls())
            ADD_FAILURE() << call.text.toStdString();
        if (HasFailure())
            return;
    }
}
