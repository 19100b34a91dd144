// The files the program reads as it starts (the user's option file and
// settings, the installation's ini files, language files and logo) with a
// pipe (FIFO), a folder or a link to nothing in their place: the program
// starts at once and names the file it skipped, or, without a file it cannot
// do without, says which one and does not start. It never waits on a pipe
// that nobody writes.

#include "app/RecentFileList.h"
#include "app/ui/SplashWnd.h"
#include "support/MainFrameFixture.h"
#include "support/RawFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where a file lies.
enum class EPlace { Data, Settings, Program };
// What stands in its place.
enum class EKind { Fifo, Folder, DanglingLink };

struct SFile
{
    EPlace place;
    const char* name; // below the place; for Settings, unused
    bool needed;      // without it the program does not start
    bool splash = false; // read only when the logo is shown
};

struct SCase
{
    SFile file;
    EKind kind;
};

const SFile kFiles[] = {
    {EPlace::Data, "option.dat", false},
    {EPlace::Settings, "", false},
    {EPlace::Program, "SoftWare.ini", false},
    {EPlace::Program, "custom.dat", false},
    {EPlace::Program, "option.dat", false},
    {EPlace::Program, "logo.bmp", false, true},
    {EPlace::Program, "English/Strings.ini", true},
    {EPlace::Program, "English/Menus.txt", true},
    {EPlace::Program, "English/ToolBars.txt", true},
};

std::vector<SCase> AllCases()
{
    std::vector<SCase> cases;
    for (const SFile& file : kFiles)
        for (const EKind kind : {EKind::Fifo, EKind::Folder, EKind::DanglingLink})
            cases.push_back({file, kind});
    return cases;
}

std::string Name(const SCase& c)
{
    std::string name = c.file.place == EPlace::Data       ? "Data_"
                       : c.file.place == EPlace::Settings ? "RecentFileSettings"
                                                          : "Program_";
    for (const char* at = c.file.name; *at; ++at)
        name += std::isalnum(static_cast<unsigned char>(*at)) ? *at : '_';
    const char* kinds[] = {"_Fifo", "_Folder", "_DanglingLink"};
    return name + kinds[int(c.kind)];
}

std::string CaseName(const testing::TestParamInfo<SCase>& info) { return Name(info.param); }

void PrintTo(const SCase& c, std::ostream* out) { *out << Name(c); }

// A program folder made of links to the built installation's files and
// folders, but for the folders on the way to `replaced`, which are real
// folders of links, and `replaced` itself, which is left out.
std::string LinkedProgramFolder(const QString& root, const std::string& replaced)
{
    const QDir install(KORVINEL_SOURCE_INSTALL_DIR);
    QDir into(root);
    QString from = install.path();
    const QStringList parts = QString::fromStdString(replaced).split('/');
    for (int depth = 0; depth < parts.size(); ++depth) {
        const QDir source(from);
        for (const QString& entry : source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
            if (entry == parts[depth])
                continue;
            EXPECT_TRUE(QFile::link(source.filePath(entry), into.filePath(entry))) << entry.toStdString();
        }
        if (depth + 1 < parts.size()) {
            EXPECT_TRUE(into.mkdir(parts[depth]));
            into.cd(parts[depth]);
            from = source.filePath(parts[depth]);
        }
    }
    return root.toStdString() + "/" + replaced;
}

class StartFiles : public MainFrameFixture, public testing::WithParamInterface<SCase>
{
protected:
    // Puts the stand-in at `path`; what the program says it is.
    static std::string PutInPlace(const std::string& path, EKind kind)
    {
        ::unlink(path.c_str());
        switch (kind) {
        case EKind::Fifo:
            EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
            return "a pipe (FIFO)";
        case EKind::Folder:
            EXPECT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
            return "a folder";
        case EKind::DanglingLink:
            EXPECT_EQ(::symlink((path + ".gone").c_str(), path.c_str()), 0) << path;
            return "a link to " + path + ".gone";
        }
        return {};
    }

    // What stands at `path` now (S_IFMT bits of lstat), 0 for nothing.
    static unsigned TypeAt(const std::string& path)
    {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & S_IFMT) : 0;
    }
};

} // namespace

TEST_P(StartFiles, AFileThatIsNoRegularFileIsNamedAndNeverWaitedOn)
{
    const SCase& c = GetParam();
    QTemporaryDir program;
    QTemporaryDir settings;
    ASSERT_TRUE(program.isValid() && settings.isValid());
    const rawfiles::CUserSettingsFolderScope settingsScope(settings.path());

    std::string path;
    switch (c.file.place) {
    case EPlace::Data:
        path = m_data.filePath(c.file.name).toStdString();
        break;
    case EPlace::Settings: {
        path = QFile::encodeName(
                   QSettings(CRecentFileList::kOrganisation, QCoreApplication::applicationName()).fileName())
                   .toStdString();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(path)).path()));
        break;
    }
    case EPlace::Program:
        path = LinkedProgramFolder(program.path(), c.file.name);
        CAppFolders::SetProgramDir(program.path().toStdString());
        break;
    }
    const std::string what = PutInPlace(path, c.kind);
    const unsigned type = TypeAt(path);
    ASSERT_NE(type, 0u);

    // The hang guard: a start that waits on the pipe after all is let go
    // (a writer opens and closes the pipe) and fails the test. Not a time
    // limit on the start: it only keeps the test from hanging for good.
    std::mutex mutex;
    std::condition_variable done;
    bool started = false;
    std::atomic<bool> hung{false};
    std::thread guard([&] {
        std::unique_lock lock(mutex);
        while (!done.wait_for(lock, std::chrono::seconds(120), [&] { return started; })) {
            hung = true;
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    });
    m_app = std::make_unique<CKorvinelApp>();
    CSplashWnd::EnableSplashScreen(c.file.splash);
    std::string error;
    const bool ok =
        m_app->InitInstance(c.file.splash ? QStringList{"korvinel"} : QStringList{"korvinel", "-nologo"}, &error);
    // What the window's first paints read, and a skip they report.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    {
        const std::lock_guard lock(mutex);
        started = true;
    }
    done.notify_all();
    guard.join();
    EXPECT_FALSE(hung) << "the start waited on " << path;

    // One message, naming the file and what it is.
    ASSERT_EQ(m_messages.Calls().size(), 1u) << error;
    const CMessageRecorder::SCall& call = m_messages.Calls()[0];
    EXPECT_TRUE(call.text.contains(QString::fromStdString(path + " is " + what))) << call.text.toStdString();
    if (c.file.needed) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(call.type & MB_ICONMASK, unsigned(MB_ICONSTOP));
    } else {
        EXPECT_TRUE(ok) << error;
        EXPECT_EQ(call.type & MB_ICONMASK, unsigned(MB_ICONWARNING));
        EXPECT_NE(m_app->MainFrame(), nullptr);
    }
    // What stood there still does: nothing was written in its place.
    EXPECT_EQ(TypeAt(path), type);
    m_app.reset();
}

INSTANTIATE_TEST_SUITE_P(EachFileReadAtStart, StartFiles, testing::ValuesIn(AllCases()), CaseName);
