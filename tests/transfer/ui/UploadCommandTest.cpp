#include "transfer/ui/UploadCommand.h"

#include "app/ProjectTestSupport.h"
#include "app/ShellState.h"
#include "platform/MessageRecorder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;

class UploadCommand : public ::testing::Test
{
public:
    void SetUp() override
    {
        messages.Install();
        ASSERT_TRUE(dir.isValid());
        projtest::MakeEmptyProject();
        ProjectSettings().g_ProjectName = "Uploaded";
        uploaded = CProjectFile::ToBytes();
        ProjectSettings().g_ProjectName = "Open";
        ProjectSettings().g_SysParamWords[3] = 77;
        open = CProjectFile::ToBytes();
        ASSERT_FALSE(uploaded.empty());
        ASSERT_NE(open, uploaded);
        ShellState().g_ProjectPath = "/somewhere/Open.vxp";
    }

    std::string WriteUpload(const Bytes& bytes)
    {
        const QString path = dir.path() + "/Vexa.vxp";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path.toStdString();
    }

    projtest::CProjectInstall install;
    CMessageRecorder messages;
    QTemporaryDir dir;
    Bytes open;
    Bytes uploaded;
};

TEST_F(UploadCommand, OpensOnlyAWholeProjectAndNeverLosesTheOpenOne)
{
    struct Case
    {
        const char* name;
        std::function<std::string(UploadCommand&)> file;
        bool userClosesTheProject;
        bool opened;
        size_t messages;
    };
    const std::vector<Case> cases = {
        {"project that reads whole", [](UploadCommand& t) { return t.WriteUpload(t.uploaded); }, true, true, 0},
        {"user keeps the open project", [](UploadCommand& t) { return t.WriteUpload(t.uploaded); }, false, false,
         0},
        {"damaged image",
         [](UploadCommand& t) {
             return t.WriteUpload(Bytes(t.uploaded.begin(), t.uploaded.begin() + t.uploaded.size() / 2));
         },
         true, false, 1},
        {"not a project", [](UploadCommand& t) { return t.WriteUpload(Bytes(500, 0x42)); }, true, false, 1},
        {"file gone", [](UploadCommand& t) { return (t.dir.path() + "/none.vxp").toStdString(); }, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CProjectFile::Read(open));
        ShellState().g_ProjectPath = "/somewhere/Open.vxp";
        messages.Clear();
        int closeQuestions = 0;
        std::vector<QString> loaded;
        CUploadCommand::SHost host;
        host.isProjectOpen = [] { return true; };
        host.closeProject = [&] {
            ++closeQuestions;
            return c.userClosesTheProject;
        };
        host.projectLoaded = [&](const QString& title) { loaded.push_back(title); };

        EXPECT_EQ(CUploadCommand::OpenUploaded(c.file(*this), host), c.opened);
        EXPECT_EQ(messages.Calls().size(), c.messages);
        if (c.opened) {
            EXPECT_EQ(CProjectFile::ToBytes(), uploaded);
            EXPECT_EQ(loaded, std::vector<QString>{"Uploaded"});
            // It came from a panel: Save asks where it goes.
            EXPECT_TRUE(ShellState().g_ProjectPath.empty());
        } else {
            EXPECT_EQ(CProjectFile::ToBytes(), open);
            EXPECT_TRUE(loaded.empty());
            EXPECT_EQ(ShellState().g_ProjectPath, "/somewhere/Open.vxp");
        }
        // The user is asked about the open project only for a project that reads whole.
        EXPECT_EQ(closeQuestions, c.messages == 0 ? 1 : 0);
    }
}

} // namespace
