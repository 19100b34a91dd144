// Save, open and save again through the running program: for every class of
// the unit factory, a project holding one unit of it (with a variable bound
// to each of its bindable properties) is written, opened and written again,
// and the two files are the same byte for byte. The variable units are made
// the ways a user makes them: on every port and of every kind, and moved to
// the panel's own registers by the address page.

#include "app/ProjectFile.h"
#include "app/ui/MainFrame.h"
#include "editor/VariableReplacer.h"
#include "inhouse/ui/Property.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/Pic.h"
#include "model/Project.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "model/UnitBinding.h"
#include "model/UnitFactory.h"
#include "platform/PropertySheetRequest.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitVarWrite.h"

#include "support/MainFrameFixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

QByteArray Bytes(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a sheet as the program's widget service does; `edit` changes its
// pages before OK is pressed.
class EditingSheetService final : public CPropertySheetService
{
public:
    std::function<void(CProperty&)> edit;
    bool Run(const SPropertySheetRequest& request) override
    {
        std::unique_ptr<CProperty> sheet = CWidgetPropertySheetService::BuildSheet(request, nullptr);
        sheet->show();
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            sheet->SetActivePage(i);
        if (edit)
            edit(*sheet);
        sheet->PressOk();
        return !sheet->isVisible();
    }
};

class ProjectRoundTripTest : public MainFrameFixture
{
protected:
    CMainFrame& Start(const QString& model)
    {
        CMainFrame& frame = StartApp();
        frame.askSavePath = [this](const QString&) { return m_savePath; };
        EXPECT_TRUE(frame.CreateProject(Choose(model)));
        return frame;
    }

public:
    // A new variable unit on a port (-1 the panel) of a kind, fitted as the
    // address page fits it.
    static std::unique_ptr<CUnitVar> Variable(bool read, int port, int kind)
    {
        std::unique_ptr<CUnitVar> var;
        if (read)
            var = std::make_unique<CUnitVarRead>();
        else
            var = std::make_unique<CUnitVarWrite>();
        var->m_addr.IsOut = port < 0 ? 0 : 1;
        var->m_addr.ComNO = port;
        var->m_addr.UnitType = uint8_t(kind);
        var->FixDeviceAddress(3);
        return var;
    }

protected:
    // The first unit of screen 1.
    static CUnit* FirstUnit()
    {
        CPic* screen = ProjectNodes().ScreenFolder->FindScreen(1);
        return screen && screen->GetUnitCount() > 0 ? screen->m_units.front().get() : nullptr;
    }

    // Screen 1 of the open project, emptied.
    static CPic& EmptyScreen()
    {
        CPic* screen = ProjectNodes().ScreenFolder->FindScreen(1);
        EXPECT_NE(screen, nullptr);
        screen->DeleteAllUnits();
        return *screen;
    }

    // Save As, open that file, Save As again: the two files. Empty when a
    // step fails.
    std::pair<QByteArray, QByteArray> SaveOpenSave(CMainFrame& frame)
    {
        m_savePath = m_files.filePath("first.vxp");
        if (!frame.OnFileSaveAs())
            return {};
        m_messages.Reply(IDNO);
        if (!frame.OpenProjectFile(m_savePath.toStdString()))
            return {};
        m_savePath = m_files.filePath("second.vxp");
        if (!frame.OnFileSaveAs())
            return {};
        return {FileBytes(m_files.filePath("first.vxp")), FileBytes(m_files.filePath("second.vxp"))};
    }

    static std::string FirstDifference(const QByteArray& a, const QByteArray& b)
    {
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i])
                return "byte " + std::to_string(i) + ": " + std::to_string(uint8_t(a[i])) + " then "
                       + std::to_string(uint8_t(b[i]));
        return a.size() == b.size() ? "none" : "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    }

    QTemporaryDir m_files;
    QString m_savePath;
};

// One unit of a factory class with a variable on each empty binding, by
// turns on the panel, the main and the slave port, of every kind.
std::unique_ptr<CUnit> BoundUnit(const CUnitFactory::ClassKey& key, int& n)
{
    std::unique_ptr<CUnit> unit = key.create();
    if (!unit)
        return nullptr;
    unit->m_x = 20, unit->m_y = 30, unit->m_width = 60, unit->m_height = 24;
    unit->CommitGeometry();
    for (int i = 0; i < unit->GetPropertyCount(); ++i) {
        void* field = nullptr;
        CUnitBinding* binding = nullptr;
        if (unit->GetProperty(i, &field, &binding) && binding && binding->IsEmpty()) {
            ++n;
            binding->variable = unit->AddVariable(ProjectRoundTripTest::Variable(n % 2 == 0, n % 3 - 1, n % 4));
        }
    }
    return unit;
}

// The project file's writer, its reader into a new project (as Open reads),
// and the writer on what was read.
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> WriteReadWrite()
{
    std::string error;
    const std::vector<uint8_t> first = CProjectFile::ToBytes(CurrentProject(), &error);
    EXPECT_FALSE(first.empty()) << error;
    std::unique_ptr<CProject> read = CProjectFile::Read(first, CurrentProject(), &error);
    EXPECT_TRUE(read) << error;
    return {first, read ? CProjectFile::ToBytes(*read, &error) : std::vector<uint8_t>()};
}

TEST_F(ProjectRoundTripTest, EveryUnitClassSavesOpensAndSavesByteIdentically)
{
    CMainFrame& frame = Start("TK30-S5");
    CPic& screen = EmptyScreen();
    int made = 0, n = 0;
    for (const CUnitFactory::ClassKey& key : CUnitFactory::ClassKeys())
        if (key.create) {
            std::unique_ptr<CUnit> unit = BoundUnit(key, n);
            ASSERT_TRUE(unit) << key.className;
            screen.AddUnit(std::move(unit));
            ++made;
        }
    EXPECT_GT(made, 80);
    const auto [first, second] = SaveOpenSave(frame);
    ASSERT_FALSE(first.isEmpty());
    if (first == second)
        return;
    ADD_FAILURE() << "first difference at " << FirstDifference(first, second);
    // Which classes: each alone on the screen.
    n = 0;
    for (const CUnitFactory::ClassKey& key : CUnitFactory::ClassKeys())
        if (key.create) {
            CPic& alone = EmptyScreen();
            alone.AddUnit(BoundUnit(key, n));
            const auto [a, b] = WriteReadWrite();
            EXPECT_TRUE(a == b) << key.className << ": first difference at "
                                << FirstDifference(Bytes(a), Bytes(b));
        }
}

TEST_F(ProjectRoundTripTest, VariablesOfEveryPortAndKindAndPanelMovesSaveOpenAndSaveAlike)
{
    for (const char* model : {"TK30-S5", "KV85-C7"}) {
        SCOPED_TRACE(model);
        CMainFrame& frame = Start(model);
        CPic& screen = EmptyScreen();
        for (int port = -1; port < 3; ++port)
            for (int kind = 0; kind < 4; ++kind)
                for (bool read : {true, false})
                    screen.AddUnit(Variable(read, port, kind));

        // READ and WRITE units on the main port's station 1, moved to the
        // panel's registers on their address page.
        EditingSheetService service;
        service.edit = [](CProperty& sheet) {
            auto* port = sheet.findChild<QComboBox*>("ObjPort");
            ASSERT_NE(port, nullptr);
            // The panel's own registers are the entry after every port.
            int panel = -1;
            for (int i = 0; i < port->count(); ++i)
                if (port->itemText(i).startsWith("Panel"))
                    panel = i;
            ASSERT_GE(panel, 0);
            port->setCurrentIndex(panel);
            Q_EMIT port->activated(panel);
        };
        CPropertySheetService* old = CPropertySheetService::Install(&service);
        for (bool read : {true, false}) {
            std::unique_ptr<CUnitVar> var = Variable(read, 1, 1);
            var->m_addr.StationNO = 1;
            var->m_x = 100, var->m_y = 40, var->m_width = 50, var->m_height = 20;
            var->CommitGeometry();
            ASSERT_TRUE(var->ShowPropertyDialog(nullptr));
            EXPECT_EQ(var->m_addr.IsOut, 0);
            EXPECT_EQ(var->m_addr.ComNO, -1);
            screen.AddUnit(std::move(var));
        }
        CPropertySheetService::Install(old);

        const auto [first, second] = SaveOpenSave(frame);
        ASSERT_FALSE(first.isEmpty());
        EXPECT_TRUE(first == second) << "first difference at " << FirstDifference(first, second);
        m_app.reset();
    }
}

} // namespace

namespace {

// A panel register read back from a file (its port byte 255) is the same
// address as the one the replace dialog makes (port -1), so Replace finds it.
TEST_F(ProjectRoundTripTest, ReopenedPanelVariablesAreFoundByReplace)
{
    CMainFrame& frame = Start("TK30-S5");
    auto panelWord = [](uint32_t reg) {
        std::unique_ptr<CUnitVar> var = ProjectRoundTripTest::Variable(true, -1, VAR_KIND_REG);
        var->m_addr.SegValue[0] = reg;
        return var;
    };
    EmptyScreen().AddUnit(panelWord(10));
    const auto [first, second] = SaveOpenSave(frame);
    ASSERT_FALSE(first.isEmpty());
    auto* read = dynamic_cast<CUnitVar*>(FirstUnit());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_addr.IsOut, 0);
    EXPECT_EQ(read->m_addr.ComNO, 255) << "the record keeps the port in one byte";

    CVariableReplacer replacer;
    replacer.SetSource(*panelWord(10));
    replacer.SetTarget(*panelWord(20));
    const std::string options = m_files.filePath("Option.dat").toStdString();
    EXPECT_EQ(replacer.Replace({}, options), CVariableReplacer::Result::Replaced);
    EXPECT_EQ(read->m_addr.SegValue[0], 20u);
}

} // namespace
