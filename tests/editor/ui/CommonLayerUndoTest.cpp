// Undo across the common layer through the main window's commands: random
// sequences of placing rectangles, dragging them, moving them to and from
// the common layer, Undo and Delete on two screens, and now and then another
// program touching the project's file while File > Open opens it. After
// every step each rectangle exists at most once (in the screens and the
// common layer, in the saved file and in the compiled image), and none is
// gone except by Delete or by an Undo of the step that made it. Between the
// steps, at random, Download Again to a simulated panel: the panel gets
// either the kept compile or the open project compiled anew, never a mix,
// and the project stays as it was.

#include "app/ProjectFile.h"
#include "app/ScreenReadAhead.h"
#include "app/ShellState.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "compile/DownloadImage.h"
#include "compile/DownloadImageBuilder.h"
#include "compile/DownloadImageReader.h"
#include "editor/PicDoc.h"
#include "editor/ui/ChildFrame.h"
#include "editor/ui/PicDocTemplate.h"
#include "editor/ui/PicView.h"
#include "model/DeviceConfig.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "platform/ChunkHeap.h"
#include "platform/CommandIds.h"

#include "support/AnotherProgram.h"
#include "support/ColourServices.h"
#include "support/PanelLinkFixture.h"
#include "ScreenProjectSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTreeWidget>

#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>

namespace {

constexpr unsigned kRectangleTool = 32802;
constexpr const char* kMark = "mark";

// Where each marked rectangle is: the list's name ("common", "1", "2") for
// every time it is held.
using Places = std::map<std::string, std::vector<std::string>>;

void Collect(const CPic* pic, const std::string& list, Places& places)
{
    if (!pic)
        return;
    for (const auto& unit : pic->m_units)
        if (unit->m_name.rfind(kMark, 0) == 0)
            places[unit->m_name].push_back(list);
}

Places Where(const SProjectNodes& nodes)
{
    Places places;
    Collect(nodes.CommonLayerScreen(), "common", places);
    for (const auto& child : nodes.ScreenFolder->m_children)
        Collect(child->m_pic.get(), std::to_string(child->m_pic->m_number), places);
    return places;
}

// Units of the compiled screen `number` (the common layer is screen 0).
int CompiledUnits(const CDownloadImageReader& reader, uint16_t number)
{
    const CDownloadImageReader::SScreen* screen = reader.Screen(number);
    const size_t colour = size_t(PanelSettings().g_ColorBits + 7) / 8;
    if (!screen || screen->body.size() < colour + 2)
        return -1;
    return screen->body[colour] | screen->body[colour + 1] << 8;
}

// The units each screen of a compile holds: the common layer's, screen 1's
// and screen 2's.
using CompiledCounts = std::vector<int>;

// What the marked units compile to: the common layer's own units and the
// marked ones in it, and each screen's marked units.
CompiledCounts Expected(const Places& places, int commonBase)
{
    CompiledCounts counts{commonBase, 0, 0};
    for (const auto& [name, lists] : places)
        for (const std::string& list : lists)
            ++counts[list == "common" ? 0 : size_t(std::stoi(list))];
    return counts;
}

class CommonLayerUndoTest : public PanelLinkFixture
{
protected:
    void SetUp() override
    {
        PanelLinkFixture::SetUp();
        frame = &StartApp();
        screenproject::OpenWithScreens(*frame, m_data.path(), {1, 2});
        StartTk30Panel(kPanelLayout);
    }

    static constexpr PanelMemoryLayout kPanelLayout{0x01040000, 1, 0x100000, 0, 0x1000};

    // Download Again from the main window, after a change of the project's
    // settings or devices: 0 none, 1 a system word, 2 the slave device added
    // or taken away, 3 the main port's station. The panel gets the kept
    // compile (the units the project had at the last compile; a note when
    // the project is not the one it was made from, as after the editing
    // steps that changed it) or the open project compiled anew (the note
    // says so: the units it has now), and a change of settings always
    // compiles anew. The project is not touched.
    void DownloadAgainStep(int change, int commonBase, std::optional<CompiledCounts>& lastCompile)
    {
        CDeviceConfig& devices = DeviceConfig();
        if (change == 1) {
            ProjectSettings().g_SysShortA ^= 1;
        } else if (change == 2) {
            const bool none = devices.g_SlaveDevice.GetName().empty();
            ASSERT_TRUE(devices.g_SlaveDevice.Load(none ? devices.g_MainDevice.GetName() : std::string()));
        } else if (change == 3) {
            ComInfo port = *devices.g_MainDevice.GetComInfo();
            port.StationNo = uint16_t(port.StationNo % 30 + 1);
            devices.g_MainDevice.SetComInfo(port);
        }
        const bool changeSettings = change != 0;
        const Places before = Where(ProjectNodes());
        m_messages.Clear();
        const SDownloadEnd end = RunDownloadCommand(*frame, ID_DOWNLOAD_AGAIN);
        ASSERT_TRUE(end.ended);
        EXPECT_EQ(end.status, "Transfer complete.");
        EXPECT_TRUE(m_messages.Calls().empty()) << m_messages.Calls()[0].text.toStdString();
        EXPECT_EQ(Where(ProjectNodes()), before) << "download again changed the project";

        const CPanelSimulator::Received got = m_panel.Contents();
        std::vector<uint8_t> image;
        ASSERT_TRUE(DownloadImage::Unpack(got.pictureData, got.pictureImageLength, image));
        CDownloadImageReader reader;
        std::string error;
        ASSERT_TRUE(reader.Read(image, kPanelLayout.imageBase, false, &error)) << error;
        const CompiledCounts onPanel{CompiledUnits(reader, 0), CompiledUnits(reader, 1), CompiledUnits(reader, 2)};
        const bool compiledAnew = end.note.contains("compiled again");
        const bool keptNoted = end.note.contains("the panel gets the last download again, not the changes made since");
        EXPECT_EQ(compiledAnew || keptNoted, !end.note.isEmpty()) << end.note.toStdString();
        EXPECT_FALSE(compiledAnew && keptNoted) << end.note.toStdString();
        if (changeSettings || !lastCompile) {
            ASSERT_TRUE(compiledAnew) << "a kept compile went with other settings";
        }
        if (compiledAnew)
            lastCompile = Expected(before, commonBase);
        ++(compiledAnew ? compiledAgain : keptSent);
        EXPECT_EQ(onPanel, *lastCompile) << (compiledAnew ? "compiled anew" : "the kept compile");
        if (!compiledAnew && onPanel != Expected(before, commonBase)) {
            EXPECT_TRUE(keptNoted) << "the panel got the last download, not the project's units, without a word";
        }
        keptNoticed += keptNoted ? 1 : 0;
    }

    CPic* Screen(int index) const { return ProjectNodes().ScreenFolder->m_children[size_t(index)]->m_pic.get(); }
    // Clicks the screen's item in the project tree (after what the program
    // has still to do, as for a user): its window opens or comes up in
    // front, and the main window's commands reach it.
    CPicView* Activate(int index)
    {
        QCoreApplication::processEvents();
        Q_EMIT frame->TreeBar()->Tree()->itemClicked(frame->TreeBar()->ScreensRoot()->child(index), 0);
        QCoreApplication::processEvents();
        CPicDoc* doc = frame->DocTemplate()->FindDocument(Screen(index));
        CPicView* view = doc ? frame->DocTemplate()->FrameOf(doc)->View() : nullptr;
        EXPECT_TRUE(view && frame->DocTemplate()->ActiveView() == view)
            << "the main window's commands reach another screen than " << Screen(index)->m_number;
        return view;
    }

    static constexpr uint32_t kImageBase = 0x80000;

    // The image the project compiles to.
    static std::vector<uint8_t> Image(CProject& project)
    {
        SDownloadImageRequest request;
        request.base = kImageBase;
        request.maxSize = 0x400000;
        request.blockSize = 4096;
        const SDownloadImageResult image = CDownloadImageBuilder::BuildDownloadImage(project, request);
        EXPECT_TRUE(image.ok) << image.error;
        return image.image;
    }

    // The compiled units of the common layer and the two screens.
    std::vector<int> Compiled(CProject& project)
    {
        CDownloadImageReader reader;
        std::string error;
        EXPECT_TRUE(reader.Read(Image(project), kImageBase, false, &error)) << error;
        return {CompiledUnits(reader, 0), CompiledUnits(reader, 1), CompiledUnits(reader, 2)};
    }

    // A step of its own: the open project (saved) is copied to another
    // file, which the user opens with File > Open while another program
    // cuts it short, empties and writes it again, or writes it over with
    // other screen names, at a random moment. The open either refuses the
    // file with one message and leaves the open project as it was (the same
    // project, its units where they were, the same image and colour
    // services), or opens the file as it was before or after, never a
    // mixture, with the units where they were. True when it opened it.
    bool AnotherProgramTouchesTheFileWhileItIsOpened(std::mt19937& random)
    {
        using namespace anotherprogram;
        const char* name = ShellState().g_ProjectPath.ends_with("TouchedA.vxp") ? "TouchedB.vxp" : "TouchedA.vxp";
        const std::string path = QFile::encodeName(m_data.filePath(name)).toStdString();
        const Bytes bytes = CProjectFile::ToBytes();
        // Once a touched file has opened, its screens are named "skreen":
        // the other contents name them "screen" again.
        Bytes other = WithTextChanged(bytes, "screen ");
        if (other == bytes)
            other = WithTextChanged(bytes, "skreen ");
        EXPECT_NE(other, bytes) << "no other contents to write over the file with";
        WriteInBlocks(path, bytes, O_CREAT | O_TRUNC);
        const CProject* open = &CurrentProject();
        const Places before = Where(ProjectNodes());
        const std::vector<uint8_t> image = Image(CurrentProject());
        const std::vector<uint32_t> colours = ColourServices();
        // The moments fall over the time a read of the file takes here.
        std::string error;
        CScreenReadAhead::SetHelpers(2);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_NE(CProjectFile::Load(path, CurrentProject(), &error), nullptr) << error;
        CScreenReadAhead::SetHelpers(-1);
        const auto span =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        const auto touch = ETouch(std::uniform_int_distribution<int>(0, kTouches - 1)(random));
        const auto delay =
            std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, span.count() * 3 / 2)(random));
        const size_t cutTo = std::uniform_int_distribution<size_t>(1, bytes.size() - 1)(random);
        SCOPED_TRACE(testing::Message() << Name(touch) << " after " << delay.count() << " us");

        m_messages.Clear();
        frame->askOpenPath = [path] { return QFile::decodeName(path.c_str()); };
        // Its screens read by helper threads too, as a large project's are.
        CScreenReadAhead::SetHelpers(2);
        {
            const CAnotherProgram another(path, touch, bytes, other, cutTo, delay);
            frame->OnFileOpen();
        }
        CScreenReadAhead::SetHelpers(-1);
        frame->askOpenPath = nullptr;
        // What the window does once a project has opened (its first screen
        // shown), before the next step.
        QCoreApplication::processEvents();
        EXPECT_EQ(Where(ProjectNodes()), before);
        // A changed project asks first whether to save it; the recorder's
        // answer (none) keeps it open and opens nothing.
        std::vector<QString> said;
        for (const auto& call : m_messages.Calls())
            if (!call.text.contains("Do you want to save the changes before closing it?"))
                said.push_back(call.text);
        if (ShellState().g_ProjectPath != path) {
            EXPECT_LE(said.size(), 1u);
            for (const QString& text : said)
                EXPECT_TRUE(text.startsWith("The project cannot be opened")) << text.toStdString();
            EXPECT_EQ(&CurrentProject(), open);
            EXPECT_TRUE(CProjectFile::ToBytes() == bytes) << "the open project changed";
            EXPECT_TRUE(Image(CurrentProject()) == image) << "the open project compiles to another image";
            EXPECT_TRUE(ColourServices() == colours) << "the colour services have another panel";
            return false;
        }
        EXPECT_TRUE(said.empty());
        const Bytes opened = CProjectFile::ToBytes();
        EXPECT_TRUE(opened == bytes || opened == other) << "a mixture of the file before and after was opened";
        return true;
    }

    CMainFrame* frame = nullptr;
    // Download again's outcomes.
    int compiledAgain = 0;
    int keptSent = 0;
    int keptNoticed = 0;
};

TEST_F(CommonLayerUndoTest, RandomStepsNeverLoseOrCopyAUnit)
{
    // What the common layer compiles to before the test's units.
    ASSERT_TRUE(frame->OnFileSave());
    std::string error;
    std::unique_ptr<CProject> start = CProjectFile::Load(ShellState().g_ProjectPath, CurrentProject(), &error);
    ASSERT_NE(start, nullptr) << error;
    const int commonBase = Compiled(*start)[0];
    ASSERT_GE(commonBase, 0);
    start.reset();

    int refused = 0;
    int undone = 0;
    int acrossLayer = 0;
    int downloads = 0;
    // What the panel's last compile held; none before the first download.
    std::optional<CompiledCounts> lastCompile;
    int touchedAndRefused = 0;
    int touchedAndOpened = 0;
    // The third sequence has another program touch the project's file now
    // and then (an open that goes through starts the screens' undo levels
    // anew, which the first two keep to the end).
    constexpr unsigned kTouchingSeed = 76;
    for (const unsigned seed : {7u, 1234u, kTouchingSeed}) {
        std::mt19937 random(seed);
        // Download Again comes between the editing steps by a sequence of
        // its own, which leaves the editing sequences as they are; so do
        // the steps of another program.
        std::mt19937 downloadRandom(seed + 1);
        std::mt19937 outside(seed + 2);
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        // When each mark was made, and for each screen when its undo levels
        // were recorded (as the screen reports its depth).
        std::map<std::string, int> madeAt;
        std::vector<std::vector<int>> levels(2);
        int marks = 0;
        for (int index = 0; index < 2; ++index)
            Screen(index)->ClearUndo();
        for (int step = 0; step < 30; ++step) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step);
            const int index = pick(2);
            CPicView* view = Activate(index);
            ASSERT_NE(view, nullptr);
            CPicDoc* doc = view->GetDocument();
            CPic* screen = Screen(index);
            CPic* common = ProjectNodes().CommonLayerScreen();
            ASSERT_NE(common, nullptr);
            screen->m_width = 320;
            screen->m_height = 240;
            const Places before = Where(ProjectNodes());
            const int depth = screen->UndoDepth();
            m_messages.Clear();

            auto marked = [](const CPic* pic) {
                std::vector<CUnit*> units;
                for (const auto& u : pic->m_units)
                    if (u->m_name.rfind(kMark, 0) == 0)
                        units.push_back(u.get());
                return units;
            };
            auto select = [&](CUnit* unit) {
                doc->m_selection = {unit};
                doc->m_pFocusUnit = unit;
            };
            const int op = pick(6);
            std::set<std::string> deleted;
            // The unit a step moves across the common layer, and the list it
            // must then be in.
            std::string moved, movedTo;
            std::string what;
            // Placing records no level (Undo of the next step takes the unit
            // away with it); Undo takes one.
            bool pushes = true;
            bool undo = false;
            if (op == 0 || marked(screen).size() + marked(common).size() == 0) {
                what = "place";
                pushes = false;
                const size_t count = screen->m_units.size();
                ASSERT_TRUE(frame->OnCommand(kRectangleTool));
                const QPoint at(10 + pick(250), 10 + pick(180));
                view->OnMouseMove(view->LogicalToClient(at), false);
                view->OnLButtonDown(view->LogicalToClient(at), false);
                view->OnLButtonUp(view->LogicalToClient(at));
                ASSERT_EQ(screen->m_units.size(), count + 1)
                    << "no rectangle placed on screen " << screen->m_number;
                const std::string name = kMark + std::to_string(seed) + "_" + std::to_string(++marks);
                screen->m_units.back()->m_name = name;
                madeAt[name] = step;
            } else if (op == 1) {
                what = "drag";
                std::vector<CUnit*> units = marked(screen);
                for (CUnit* u : marked(common))
                    units.push_back(u);
                CUnit* unit = units[size_t(pick(int(units.size())))];
                doc->m_selection.clear();
                doc->m_pFocusUnit = nullptr;
                const QPoint from(unit->m_x + unit->m_width / 2, unit->m_y + unit->m_height / 2);
                const QPoint to = from + QPoint(pick(41) - 20, pick(41) - 20);
                view->OnLButtonDown(view->LogicalToClient(from), false);
                view->OnMouseMove(view->LogicalToClient(to), true);
                view->OnLButtonUp(view->LogicalToClient(to));
            } else if (op == 2 && !marked(screen).empty()) {
                what = "to common layer";
                const std::vector<CUnit*> units = marked(screen);
                CUnit* unit = units[size_t(pick(int(units.size())))];
                moved = unit->m_name;
                movedTo = "common";
                select(unit);
                ASSERT_TRUE(frame->OnCommand(ID_TO_COMMON_LAYER));
                ++acrossLayer;
            } else if (op == 3 && !marked(common).empty()) {
                what = "from common layer";
                const std::vector<CUnit*> units = marked(common);
                CUnit* unit = units[size_t(pick(int(units.size())))];
                moved = unit->m_name;
                movedTo = std::to_string(screen->m_number);
                select(unit);
                ASSERT_TRUE(frame->OnCommand(ID_FROM_COMMON_LAYER));
                ++acrossLayer;
            } else if (op == 4) {
                what = "undo";
                pushes = false;
                undo = true;
                ASSERT_TRUE(frame->OnCommand(ID_EDIT_UNDO));
            } else {
                what = "delete";
                const bool fromCommon = marked(screen).empty() || (!marked(common).empty() && pick(2));
                const std::vector<CUnit*> units = fromCommon ? marked(common) : marked(screen);
                CUnit* unit = units[size_t(pick(int(units.size())))];
                deleted.insert(unit->m_name);
                select(unit);
                ASSERT_TRUE(frame->OnCommand(ID_EDIT_DELETE_UNITS));
            }
            SCOPED_TRACE(testing::Message() << what << " on screen " << screen->m_number);

            // The screen's levels as it reports them.
            std::vector<int>& stack = levels[size_t(index)];
            int undoneLevel = -1;
            const int now = screen->UndoDepth();
            if (pushes && (now > depth || (depth == CPic::kUndoLevels && now == depth))) {
                if (int(stack.size()) == CPic::kUndoLevels)
                    stack.erase(stack.begin());
                stack.push_back(step);
            } else if (undo && now == depth - 1) {
                ASSERT_FALSE(stack.empty());
                undoneLevel = stack.back();
                stack.pop_back();
                ++undone;
                EXPECT_TRUE(m_messages.Calls().empty());
            } else if (undo && depth > 0) {
                // Refused: said so, and nothing changed.
                ASSERT_EQ(m_messages.Calls().size(), 1u);
                EXPECT_TRUE(m_messages.Calls()[0].text.startsWith("The last change of this screen cannot be undone"))
                    << m_messages.Calls()[0].text.toStdString();
                EXPECT_EQ(Where(ProjectNodes()), before);
                ++refused;
            }

            // Every unit once, and none gone but by Delete or by the Undo of
            // the step that made it.
            const Places after = Where(ProjectNodes());
            for (const auto& [name, lists] : after)
                EXPECT_EQ(lists.size(), 1u) << name << " is held " << lists.size() << " times";
            for (const auto& [name, lists] : before)
                if (!after.count(name)) {
                    const bool byUndo = undoneLevel >= 0 && madeAt[name] >= undoneLevel;
                    EXPECT_TRUE(deleted.count(name) || byUndo) << name << " is gone after " << what;
                }
            // And the step did what it was given for.
            for (const std::string& name : deleted)
                EXPECT_FALSE(after.count(name)) << name << " is still there after " << what;
            if (!moved.empty()) {
                EXPECT_EQ(after.count(moved) ? after.at(moved) : std::vector<std::string>{},
                          std::vector<std::string>{movedTo})
                    << moved << " after " << what;
            }

            // Saved and read back: the same units in the same places; compiled:
            // each screen draws its own units once, the common layer its own.
            ASSERT_TRUE(frame->OnFileSave());
            const size_t chunks = CChunkHeap::LiveChunks();
            std::unique_ptr<CProject> saved = CProjectFile::Load(ShellState().g_ProjectPath, CurrentProject(), &error);
            ASSERT_NE(saved, nullptr) << error;
            EXPECT_EQ(Where(saved->nodes), after);
            int inCommon = 0;
            std::map<std::string, int> perScreen;
            for (const auto& [name, lists] : after)
                for (const std::string& list : lists)
                    list == "common" ? ++inCommon : ++perScreen[list];
            const std::vector<int> compiled = Compiled(*saved);
            EXPECT_EQ(compiled[0], commonBase + inCommon);
            EXPECT_EQ(compiled[1], perScreen["1"]);
            EXPECT_EQ(compiled[2], perScreen["2"]);
            // The copy read back takes the memory of its units with it.
            saved.reset();
            EXPECT_LE(CChunkHeap::LiveChunks(), chunks);
            if (testing::Test::HasFailure())
                return;

            if (std::uniform_int_distribution<int>(0, 4)(downloadRandom) == 0) {
                SCOPED_TRACE("then download again");
                DownloadAgainStep(std::uniform_int_distribution<int>(0, 3)(downloadRandom), commonBase, lastCompile);
                ++downloads;
                if (testing::Test::HasFailure())
                    return;
            }
            if (seed == kTouchingSeed && std::uniform_int_distribution<int>(0, 2)(outside) == 0) {
                SCOPED_TRACE("another program touches the file while it is opened");
                if (AnotherProgramTouchesTheFileWhileItIsOpened(outside)) {
                    // The file's project has no undo levels.
                    ++touchedAndOpened;
                    for (std::vector<int>& stack : levels)
                        stack.clear();
                } else {
                    ++touchedAndRefused;
                }
                if (testing::Test::HasFailure())
                    return;
            }
        }
        // The next seed starts from an empty project again.
        for (int index = 0; index < 2; ++index)
            Screen(index)->m_units.clear();
        auto& units = ProjectNodes().CommonLayerScreen()->m_units;
        erase_if(units, [](const auto& u) { return u->m_name.rfind(kMark, 0) == 0; });
        frame->DocTemplate()->CloseAllDocuments();
    }
    // The sequences went across the common layer, undid and were refused.
    EXPECT_GT(acrossLayer, 5);
    EXPECT_GT(undone, 3);
    EXPECT_GT(downloads, 3);
    EXPECT_GT(compiledAgain, 1);
    EXPECT_GT(keptSent, 0);
    RecordProperty("refused", refused);
    RecordProperty("downloads", downloads);
    RecordProperty("compiledAgain", compiledAgain);
    RecordProperty("keptNoticed", keptNoticed);
    EXPECT_GT(touchedAndRefused + touchedAndOpened, 5);
    RecordProperty("touchedAndRefused", touchedAndRefused);
    RecordProperty("touchedAndOpened", touchedAndOpened);
    m_messages.Reply(IDNO);
}

// Each Align command on units of the common layer, given in a screen's
// window: Undo there puts them back where they were, and is used up.
TEST_F(CommonLayerUndoTest, UndoTakesBackAnAlignOfTheCommonLayer)
{
    CPicView* view = Activate(0);
    ASSERT_NE(view, nullptr);
    CPicDoc* doc = view->GetDocument();
    CPic* screen = Screen(0);
    CPic* common = ProjectNodes().CommonLayerScreen();
    ASSERT_NE(common, nullptr);
    screen->m_width = 320;
    screen->m_height = 240;
    const QPoint places[] = {{20, 30}, {150, 120}};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(frame->OnCommand(kRectangleTool));
        const QPoint at = view->LogicalToClient(places[i]);
        view->OnMouseMove(at, false);
        view->OnLButtonDown(at, false);
        view->OnLButtonUp(at);
        ASSERT_FALSE(screen->m_units.empty());
        screen->m_units.back()->m_name = kMark + std::to_string(i);
    }
    const auto marked = [common] {
        std::vector<CUnit*> units;
        for (const auto& u : common->m_units)
            if (u->m_name.rfind(kMark, 0) == 0)
                units.push_back(u.get());
        return units;
    };
    const auto rects = [&marked] {
        std::vector<QRect> out;
        for (const CUnit* u : marked())
            out.emplace_back(u->m_x, u->m_y, u->m_width, u->m_height);
        return out;
    };
    doc->m_selection = {screen->m_units[0].get(), screen->m_units[1].get()};
    doc->m_pFocusUnit = doc->m_selection.front();
    ASSERT_TRUE(frame->OnCommand(ID_TO_COMMON_LAYER));
    ASSERT_EQ(marked().size(), 2u);
    m_messages.Clear();

    for (const unsigned command :
         {ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_ALIGN_MIDDLES, ID_ALIGN_CENTRES}) {
        SCOPED_TRACE(command);
        screen->ClearUndo();
        const std::vector<QRect> before = rects();
        doc->m_selection = marked();
        doc->m_pFocusUnit = doc->m_selection.front();
        ASSERT_TRUE(frame->OnCommand(command));
        EXPECT_NE(rects(), before) << "the units were aligned";
        ASSERT_EQ(screen->UndoDepth(), 1);
        ASSERT_TRUE(frame->OnCommand(ID_EDIT_UNDO));
        EXPECT_EQ(rects(), before) << "Undo puts them back";
        EXPECT_EQ(screen->UndoDepth(), 0);
        EXPECT_TRUE(m_messages.Calls().empty());
    }
}

} // namespace
