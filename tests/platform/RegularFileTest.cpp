#include "platform/RegularFile.h"

#include "platform/MessageRecorder.h"
#include "platform/SkippedFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What is not a regular file is refused before it is read: a FIFO without a
// writer (whose open would wait for one), a device without end, a folder
// and a socket, each with a reason that names the path and what it is.
TEST(RegularFile, EverythingButARegularFileIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string fifo = dir.filePath("pipe.vxp").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = dir.filePath("s").toStdString();
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    struct SCase
    {
        std::string path;
        const char* what;
    };
    for (const SCase& c : {SCase{fifo, "a pipe (FIFO)"}, SCase{"/dev/zero", "a device"},
                           SCase{dir.path().toStdString(), "a folder"}, SCase{socketPath, "a socket"}}) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> bytes{1, 2, 3};
        std::string error;
        EXPECT_FALSE(CRegularFile::Read(c.path, 1000, bytes, &error));
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(error, c.path + " is " + c.what + ", not a regular file");
        error.clear();
        EXPECT_FALSE(CRegularFile::CanReplace(c.path, &error));
        EXPECT_EQ(error, c.path + " is " + c.what + ", not a regular file");
    }
    ::close(sock);
    // The FIFO is still a FIFO: nothing was written into its place.
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A regular file reads whole up to the caller's limit and never past it;
// a missing one is named; a new path and a link to a file may be replaced.
TEST(RegularFile, ReadsARegularFileUpToTheLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("p.vxp");
    QByteArray content(200000, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 7);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    const std::string host = path.toStdString();
    struct SCase
    {
        size_t limit;
        size_t expected;
    };
    for (const SCase& c : {SCase{0, 0}, SCase{18, 18}, SCase{65536, 65536}, SCase{199999, 199999},
                           SCase{200000, 200000}, SCase{200001, 200000}, SCase{size_t(1) << 30, 200000}}) {
        SCOPED_TRACE(c.limit);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(CRegularFile::Read(host, c.limit, bytes, &error)) << error;
        ASSERT_EQ(bytes.size(), c.expected);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), content.constData(),
                               [](uint8_t a, char b) { return a == uint8_t(b); }));
    }

    const std::string link = dir.filePath("link.vxp").toStdString();
    ASSERT_EQ(::symlink(host.c_str(), link.c_str()), 0);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(CRegularFile::Read(link, 10, bytes));
    EXPECT_EQ(bytes.size(), 10u);
    EXPECT_TRUE(CRegularFile::CanReplace(link));
    EXPECT_TRUE(CRegularFile::CanReplace(host));
    EXPECT_TRUE(CRegularFile::CanReplace(dir.filePath("new.vxp").toStdString()));

    std::string error;
    const std::string missing = dir.filePath("missing.vxp").toStdString();
    EXPECT_FALSE(CRegularFile::Read(missing, 10, bytes, &error));
    EXPECT_NE(error.find("cannot open " + missing), std::string::npos) << error;
}

// A large file reads whole or to the limit; a file whose size says nothing
// (a kernel's file, size 0) reads on to its end.
TEST(RegularFile, ReadsLargeFilesAndFilesLongerThanTheirSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("large.vxp");
    QByteArray content(3 * 1024 * 1024 + 123, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 13 + (i >> 12));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    for (size_t limit : {size_t(1) << 30, size_t(content.size()), size_t(2 * 1024 * 1024 + 3)}) {
        SCOPED_TRACE(limit);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(CRegularFile::Read(path.toStdString(), limit, bytes));
        ASSERT_EQ(bytes.size(), std::min(limit, size_t(content.size())));
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), content.constData(),
                               [](uint8_t a, char b) { return a == uint8_t(b); }));
        // Read into a buffer of its size: finding its end grew no copy.
        EXPECT_EQ(bytes.capacity(), bytes.size());
    }

    QFile status("/proc/self/status");
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QByteArray head = status.read(5);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(CRegularFile::Read("/proc/self/status", size_t(1) << 20, bytes));
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), 5), head);
    std::vector<uint8_t> capped;
    ASSERT_TRUE(CRegularFile::Read("/proc/self/status", 7, capped));
    EXPECT_EQ(capped.size(), 7u);
}

} // namespace

namespace {

// ReadWhole: a file within its limit is read whole; one whose size is
// already beyond it is refused from the size (a sparse file of gigabytes
// here), with a reason that names it, and nothing of it is kept.
TEST(RegularFile, ReadWholeRefusesALargerFileFromItsSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("file.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0123456789");
    file.close();
    std::vector<uint8_t> bytes;
    std::string error;
    bool tooLarge = true;
    ASSERT_TRUE(CRegularFile::ReadWhole(path.toStdString(), 10, bytes, &error, &tooLarge)) << error;
    EXPECT_EQ(bytes.size(), 10u);
    EXPECT_FALSE(tooLarge);
    EXPECT_FALSE(CRegularFile::ReadWhole(path.toStdString(), 9, bytes, &error, &tooLarge));
    EXPECT_TRUE(tooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(error.find(path.toStdString()), std::string::npos) << error;

    ASSERT_TRUE(QFile::resize(path, qint64(3) << 30));
    EXPECT_FALSE(CRegularFile::ReadWhole(path.toStdString(), size_t(256) << 20, bytes, &error, &tooLarge));
    EXPECT_TRUE(tooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(bytes.capacity(), 0u) << "nothing was read into memory";
    EXPECT_NE(error.find("3221225472 bytes"), std::string::npos) << error;
}

} // namespace

namespace {

// ReadOwn, for the program's own files: nothing at the path reads as no
// file, quietly; a pipe, a folder or a link to nothing is refused at once,
// named, and noted once for the message that tells the user of them all.
TEST(RegularFile, ReadOwnSkipsWhatIsNoRegularFileAndNotesItOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CMessageRecorder messages;
    messages.Install();
    CSkippedFiles::Clear();
    const std::string folder = dir.path().toStdString();
    const std::string fifo = folder + "/option.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = folder + "/custom.dat";
    ASSERT_EQ(::symlink((folder + "/gone.dat").c_str(), link.c_str()), 0);
    const std::string file = folder + "/SoftWare.ini";
    {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[a]\nb=1\n");
    }

    std::vector<uint8_t> bytes{1};
    std::string error;
    EXPECT_TRUE(CRegularFile::ReadOwn(folder + "/missing.ini", 100, bytes, &error));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(CRegularFile::ReadOwn(folder + "/no/folder.ini", 100, bytes, &error));
    EXPECT_TRUE(CRegularFile::ReadOwn(file, 100, bytes, &error));
    EXPECT_EQ(bytes.size(), 8u);
    EXPECT_FALSE(CSkippedFiles::Report());

    struct SCase
    {
        std::string path;
        std::string reason;
    };
    const SCase cases[] = {{fifo, fifo + " is a pipe (FIFO), not a regular file"},
                           {folder, folder + " is a folder, not a regular file"},
                           {link, link + " is a link to " + folder + "/gone.dat, which is not there"},
                           {file, file + " is 8 bytes long, larger than the 7 bytes it may be"}};
    for (int pass = 0; pass < 2; ++pass)
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.path);
            EXPECT_FALSE(CRegularFile::ReadOwn(c.path, c.path == file ? 7 : 100, bytes, &error));
            EXPECT_EQ(error, c.reason);
        }
    // One message for all of them, each named once.
    EXPECT_TRUE(CSkippedFiles::Report());
    EXPECT_FALSE(CSkippedFiles::Report());
    ASSERT_EQ(messages.Calls().size(), 1u);
    const QString text = messages.Calls()[0].text;
    EXPECT_EQ(messages.Calls()[0].type & MB_ICONMASK, unsigned(MB_ICONWARNING));
    for (const SCase& c : cases)
        EXPECT_EQ(text.count(QString::fromStdString(c.reason + ".\n")), 1) << text.toStdString();
    CSkippedFiles::Clear();
}

} // namespace
