// Save to gallery (32805) and insert from gallery (32808) through the main
// frame, with a recorder in place of the gallery's dialog and with the
// dialog itself over the installation's sample gallery.
#include "app/DisplayApp.h"
#include "app/ShellState.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MyBar.h"
#include "app/ui/MyTree.h"
#include "editor/EditorState.h"
#include "editor/PicDoc.h"
#include "editor/ui/ChildFrame.h"
#include "editor/ui/PicDocTemplate.h"
#include "editor/ui/PicView.h"
#include "inhouse/GalleryLibrary.h"
#include "inhouse/ui/DlgCustomGallery.h"
#include "model/Pic.h"
#include "model/PictureUnit.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "platform/CommandIds.h"
#include "units/shapes/UnitFrame.h"
#include "units/shapes/UnitMap.h"

#include "support/MainFrameFixture.h"
#include "ScreenProjectSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// What the recorder was asked and what it answers.
struct SGalleryScript
{
    // One entry for each SetFunction call, in order, so a test sees both which function was asked
    // for and how often.
    std::vector<int> functions;
    int dialogs = 0;
    bool ok = true;
    bool hasPath = true;
    std::string path;
    // Left empty, it makes GetCurUnit answer null, as if nothing had been chosen.
    std::function<std::unique_ptr<CUnit>()> unit;
    // Type keys of the units passed to GetCurUnit, with 0 for a null pointer.
    std::vector<uint32_t> handedKeys;
};

// Answers from the script and writes down what it was asked. A recorder lasts no longer than one
// command, so its findings are kept in the script, which belongs to the fixture and outlives it.
class CGalleryRecorder final : public IGalleryDialog
{
public:
    explicit CGalleryRecorder(SGalleryScript& script) : m_script(script) { ++m_script.dialogs; }
    void SetFunction(int function) override { m_script.functions.push_back(function); }
    bool DoModal() override { return m_script.ok; }
    bool GetSaveFilePath(std::string& path) override
    {
        if (!m_script.hasPath)
            return false;
        // The path is written only on success; on refusal the caller's string is left as it was.
        path = m_script.path;
        return true;
    }
    std::unique_ptr<CUnit> GetCurUnit(CUnit* picture) override
    {
        m_script.handedKeys.push_back(picture ? picture->GetTypeKey() : 0);
        return m_script.unit ? m_script.unit() : nullptr;
    }

private:
    SGalleryScript& m_script;
};

// The fields are written directly and then committed, so a negative width gets through, which one
// of the insert tests needs.
std::unique_ptr<CUnitFrame> FrameAt(int x, int y, int w, int h)
{
    auto frame = std::make_unique<CUnitFrame>();
    frame->m_x = x, frame->m_y = y, frame->m_width = w, frame->m_height = h;
    frame->CommitGeometry();
    return frame;
}

// A file that cannot be opened gives an empty array, so a comparison with real template bytes
// fails instead of stopping the test run.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The array takes its own copy of the bytes, so it may outlive a temporary vector passed in.
QByteArray Bytes(const std::vector<uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// The main window over a project with one screen; screen windows open on
// request.
class GalleryCommands : public MainFrameFixture
{
protected:
    void SetUp() override
    {
        MainFrameFixture::SetUp();
        frame = &StartApp();
        screenproject::OpenWithScreens(*frame, m_data.path(), {1});
        // Owned by its node in the project tree; this plain pointer is good only while the project
        // stays open.
        screen = ProjectNodes().ScreenFolder->m_children[0]->m_pic.get();
    }
    void TearDown() override
    {
        // The factory set by UseRecorder holds a pointer to this fixture. It must be taken out
        // before the fixture goes, or a later test could call into a destroyed object.
        CGalleryLibrary::SetDialog({});
        MainFrameFixture::TearDown();
    }

    // Opens the screen's window and makes it the focused one.
    CPicDoc* OpenScreen()
    {
        // Opens through the tree's click signal, the path a user's click takes, and then looks up
        // the document that this produced.
        Q_EMIT frame->TreeBar()->Tree()->itemClicked(frame->TreeBar()->ScreensRoot()->child(0), 0);
        CPicDoc* doc = frame->DocTemplate()->FindDocument(screen);
        // An ASSERT cannot be used in a function that returns a value, so a failure comes back as
        // null and each caller asserts on it.
        EXPECT_NE(doc, nullptr);
        if (doc) {
            // Set directly instead of through focus events, so the result does not depend on how
            // the windowing system hands out focus.
            EditorState().g_pCurPicView = frame->DocTemplate()->FrameOf(doc)->View();
            ShellState().g_FocusOwner = 1;
        }
        return doc;
    }
    void UseRecorder()
    {
        CGalleryLibrary::SetDialog([this] { return std::make_unique<CGalleryRecorder>(script); });
    }
    bool Enabled(unsigned id)
    {
        // Command states are refreshed first, so the answer follows the selection and window of
        // this moment.
        frame->UpdateCommandUI();
        return frame->Action(id)->isEnabled();
    }
    // Works on the gallery's dialog once it is shown.
    static void OnDialog(const std::function<void(CDlgCustomGallery&)>& act)
    {
        // A modal dialog blocks inside the command, so the work is queued beforehand and the zero
        // timer fires in the dialog's own event loop. The function is copied into the lambda
        // because OnDialog has returned by then. It has to end the dialog itself, or the command
        // does not come back.
        QTimer::singleShot(0, [act] {
            auto* dialog = dynamic_cast<CDlgCustomGallery*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "the gallery's dialog is shown";
            act(*dialog);
        });
    }

    CMainFrame* frame = nullptr;
    CPic* screen = nullptr;
    SGalleryScript script;
};

} // namespace

TEST_F(GalleryCommands, SaveToGalleryWritesTheFocusedUnitAsAUnitTemplate)
{
    UseRecorder();
    // Without a screen window the main frame has nothing to save.
    EXPECT_FALSE(Enabled(ID_SAVE_TO_GALLERY));
    // False means the main frame did not take the command. With a screen window open the same call
    // returns true, even when the dialog is cancelled.
    EXPECT_FALSE(frame->OnCommand(ID_SAVE_TO_GALLERY));
    EXPECT_EQ(script.dialogs, 0);

    CPicDoc* doc = OpenScreen();
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(Enabled(ID_SAVE_TO_GALLERY)) << "no focused unit";
    // AddUnit takes over the unit and hands back a plain pointer to it.
    CUnit* unit = screen->AddUnit(FrameAt(10, 20, 60, 30));
    // Both halves of the code are nonzero, 3 above and 5 below, 196613 in all, so a save that
    // reset either half would show.
    unit->m_templateCode = 3 * 65536 + 5;
    doc->m_selection = {unit};
    doc->m_pFocusUnit = unit;
    EXPECT_TRUE(Enabled(ID_SAVE_TO_GALLERY));

    script.path = m_data.filePath("saved.dvt").toStdString();
    EXPECT_TRUE(frame->OnCommand(ID_SAVE_TO_GALLERY));
    EXPECT_EQ(script.functions, std::vector<int>{IGalleryDialog::kSave});
    const QByteArray saved = FileBytes(m_data.filePath("saved.dvt"));
    EXPECT_TRUE(saved.startsWith("DVSHOWTEMP"));
    // The file is exactly the bytes of the unit's template, with nothing added around them.
    EXPECT_EQ(saved, Bytes(DisplayApp().UnitTemplateBytes(*unit)));
    EXPECT_EQ(unit->m_templateCode, 3 * 65536 + 5) << "the unit keeps its template code";
    // Saving copies the unit; it is not taken off the screen.
    EXPECT_EQ(screen->GetUnitCount(), 1);

    // Cancel, no path, or a file that cannot be made write nothing.
    script.path = m_data.filePath("other.dvt").toStdString();
    // The path is already set, so a command that ignored Cancel would leave other.dvt behind. Its
    // absence is checked once, after both refusals.
    script.ok = false;
    EXPECT_TRUE(frame->OnCommand(ID_SAVE_TO_GALLERY));
    script.ok = true;
    script.hasPath = false;
    EXPECT_TRUE(frame->OnCommand(ID_SAVE_TO_GALLERY));
    EXPECT_FALSE(QFile::exists(m_data.filePath("other.dvt")));
    EXPECT_TRUE(m_messages.Calls().empty());
    script.hasPath = true;
    // The folder does not exist, so opening the file for writing fails. Cancel and a missing path
    // stay silent; only this case gives a message.
    script.path = m_data.filePath("missing/folder/x.dvt").toStdString();
    EXPECT_TRUE(frame->OnCommand(ID_SAVE_TO_GALLERY));
    EXPECT_EQ(m_messages.Calls().size(), 1u) << "the failed write is told";
    // One dialog each for the save, the Cancel, the missing path and the failed write. The first
    // command, given without a screen window, made none.
    EXPECT_EQ(script.dialogs, 4);
}

TEST_F(GalleryCommands, InsertFromGalleryPutsTheUnitAtTheTopLeftCorner)
{
    UseRecorder();
    EXPECT_FALSE(Enabled(ID_INSERT_FROM_GALLERY)) << "no screen window";
    CPicDoc* doc = OpenScreen();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(Enabled(ID_INSERT_FROM_GALLERY));
    // Set before inserting, so that the later check for the arrow tests what the command does to
    // the tool.
    doc->m_nCurTool = 32802;

    // Cancel, and a dialog that answers no unit, leave the screen alone.
    script.ok = false;
    EXPECT_TRUE(frame->OnCommand(ID_INSERT_FROM_GALLERY));
    EXPECT_TRUE(script.handedKeys.empty()) << "no unit asked for after Cancel";
    script.ok = true;
    EXPECT_TRUE(frame->OnCommand(ID_INSERT_FROM_GALLERY));
    // Only the second command got as far as asking for a unit, hence a single key although the
    // dialog ran twice.
    EXPECT_EQ(script.handedKeys, std::vector<uint32_t>{IPictureUnit::kTypeKey}) << "a new picture unit is handed in";
    EXPECT_EQ(screen->GetUnitCount(), 0);

    script.unit = [] { return FrameAt(50, 60, 30, 20); };
    EXPECT_TRUE(frame->OnCommand(ID_INSERT_FROM_GALLERY));
    ASSERT_EQ(screen->GetUnitCount(), 1);
    // The position 50, 60 gives way to 0, 0 while the size is kept.
    EXPECT_EQ(screen->m_units.back()->FieldRect(), QRect(0, 0, 30, 20));
    EXPECT_EQ(doc->m_nCurTool, CPicDoc::ID_TOOL_ARROW);
    // A unit whose extent was left negative is normalised as by a resize.
    script.unit = [] { return FrameAt(50, 60, -30, 20); };
    EXPECT_TRUE(frame->OnCommand(ID_INSERT_FROM_GALLERY));
    ASSERT_EQ(screen->GetUnitCount(), 2);
    // The unit's x becomes 0 with the width still -30, so it spans -30 to 0; normalised, that is x
    // = -30 and width 30.
    EXPECT_EQ(screen->m_units.back()->FieldRect(), QRect(-30, 0, 30, 20));
}

TEST_F(GalleryCommands, AUnitSavedIntoTheGalleryComesBackOnAScreen)
{
    // The program's own dialog, over the installation's samples and the
    // user's gallery in the data folder.
    CPicDoc* doc = OpenScreen();
    ASSERT_NE(doc, nullptr);
    CUnit* unit = screen->AddUnit(FrameAt(100, 80, 60, 30));
    doc->m_selection = {unit};
    doc->m_pFocusUnit = unit;

    OnDialog([](CDlgCustomGallery& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Save to Gallery");
        dialog.findChild<QLineEdit*>("name")->setText("Blue Frame");
        // Accepts the dialog, which ends its event loop and lets the command go on to write the
        // file.
        dialog.findChild<QPushButton*>("1")->click();
    });
    EXPECT_TRUE(frame->OnCommand(ID_SAVE_TO_GALLERY));
    // The typed name becomes the file name, with the ending added, in the Gallery folder of the
    // project's data folder.
    const QString saved = m_data.filePath("Gallery/Blue Frame.dvt");
    ASSERT_TRUE(QFile::exists(saved));

    OnDialog([](CDlgCustomGallery& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Gallery");
        // Entry 1 is the folder that holds the unit just saved, and nothing else is in it.
        dialog.findChild<QComboBox*>("folder")->setCurrentIndex(1);
        auto* list = dialog.findChild<QListWidget*>("entries");
        ASSERT_EQ(list->count(), 1);
        list->setCurrentRow(0);
        dialog.findChild<QPushButton*>("1")->click();
    });
    EXPECT_TRUE(frame->OnCommand(ID_INSERT_FROM_GALLERY));
    ASSERT_EQ(screen->GetUnitCount(), 2);
    CUnit* inserted = screen->m_units.back().get();
    EXPECT_EQ(inserted->GetTypeKey(), CUnitFrame::kTypeKey);
    EXPECT_EQ(inserted->FieldRect(), QRect(0, 0, 60, 30));
    // Insertion put the unit at 0, 0. Moving it by 100, 80 brings it back to where it was saved,
    // so the whole template can be compared byte for byte.
    inserted->TrackMove(nullptr, QPoint(0, 0), QPoint(100, 80));
    inserted->CommitGeometry();
    EXPECT_EQ(Bytes(DisplayApp().UnitTemplateBytes(*inserted)), FileBytes(saved));

    // A picture of the installation's gallery.
    OnDialog([](CDlgCustomGallery& dialog) {
        // The folder choice is left as the dialog opens, unlike in the step before, which picked
        // entry 1.
        auto* list = dialog.findChild<QListWidget*>("entries");
        const auto found = list->findItems("Arrow", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.front());
        dialog.findChild<QPushButton*>("1")->click();
    });
    EXPECT_TRUE(frame->OnCommand(ID_INSERT_FROM_GALLERY));
    ASSERT_EQ(screen->GetUnitCount(), 3);
    auto* picture = dynamic_cast<CUnitMap*>(screen->m_units.back().get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->FieldRect(), QRect(0, 0, 48, 32));
    EXPECT_TRUE(picture->HasDib());
    EXPECT_TRUE(m_messages.Calls().empty());
}

// Insert Unit Template File, the view's command through its file dialog: a
// file cut to half its length (its magic intact) is told of, naming the file
// and what is wrong; a file of another kind gets the loader's own message,
// once; a sound file is inserted at the top-left corner.
TEST_F(GalleryCommands, InsertUnitTemplateFileTellsOfADamagedFile)
{
    CPicDoc* doc = OpenScreen();
    ASSERT_NE(doc, nullptr);
    // The temporary frame lives to the end of this statement; only its bytes are kept.
    const std::vector<uint8_t> whole = DisplayApp().UnitTemplateBytes(*FrameAt(50, 60, 30, 20));
    // With at least 21 bytes, half the file still holds the 10 characters of DVSHOWTEMP, so the
    // cut file passes as a template by its start and fails later.
    ASSERT_GT(whole.size(), 20u);
    auto write = [this](const char* name, const std::vector<uint8_t>& bytes) {
        QFile file(m_data.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        // The file is closed as the lambda returns, so its bytes are on disk before the command
        // reads them.
        return file.fileName();
    };
    const QString half = write("half.dvt", std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() / 2)));
    // Forty bytes without the magic: long enough that the contents, not the length, mark it as
    // another kind of file.
    const QString other = write("other.dvt", std::vector<uint8_t>(40, 'x'));
    const QString sound = write("sound.dvt", whole);
    auto insert = [this](const QString& path) {
        QTimer::singleShot(0, [path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "the open-file dialog is shown";
            dialog->selectFile(path);
            // The accept of QFileDialog is protected, so it is called through the base class,
            // where it is public; being virtual, the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        EXPECT_TRUE(frame->OnCommand(ID_INSERT_TEMPLATE_FILE));
    };

    // Messages are cleared before each file, so every count below belongs to one insertion.
    m_messages.Clear();
    insert(half);
    EXPECT_EQ(screen->GetUnitCount(), 0);
    ASSERT_EQ(m_messages.Calls().size(), 1u) << "the damaged file is told of";
    const QString told = m_messages.Calls()[0].text;
    EXPECT_TRUE(told.contains(half)) << told.toStdString();
    EXPECT_TRUE(told.contains("ends before its unit record")) << told.toStdString();
    EXPECT_EQ(doc->m_nCurTool, CPicDoc::ID_TOOL_ARROW);

    m_messages.Clear();
    insert(other);
    EXPECT_EQ(screen->GetUnitCount(), 0);
    EXPECT_EQ(m_messages.Calls().size(), 1u) << "one message for a file of another kind";

    m_messages.Clear();
    insert(sound);
    EXPECT_TRUE(m_messages.Calls().empty());
    ASSERT_EQ(screen->GetUnitCount(), 1);
    EXPECT_EQ(screen->m_units.back()->FieldRect(), QRect(0, 0, 30, 20));
}
