/*
 * Builds a small installation tree in a temporary folder and checks how stored paths, with either
 * slash and in GBK bytes, become host paths. Find looks every component up on disk without regard
 * to case, Confine works on the text under a root that need not exist, and MapForWrite matches
 * what exists and keeps the rest as asked. The three share SResult, whose path stays empty on the
 * failures of Find and Confine. Tables of SCase drive the first two; the later tests cover
 * splitting and writing.
 */
#include "platform/HostPath.h"
#include "platform/PlatformState.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using R = CHostPath::EResult;

// An installation spelled in mixed case, as the installer leaves it.
class HostPathTest : public CProgramStateTest
{
protected:
    // The Dup entries differ in case alone, so the tree needs a file system that tells case apart;
    // elsewhere a.txt and A.txt would be one file.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = QFile::encodeName(m_dir.path()).toStdString();
        for (const char* file : {"device/Device.INI", "device/XyZ/xyz.ini", "Panel/ra85/hmi.ini", "English/Note.ini",
                                 "Dup/a.txt", "Dup/A.txt", "Dup/b.TXT", "Dup/B.txt",
                                 "\xe6\xa8\xa1\xe5\x9e\x8b/Pic.bmp"}) // "模型/Pic.bmp"
            Touch(file);
    }

    // Makes an empty file and the folders above it. An ASSERT here leaves only this helper, but
    // the test framework still skips the test body after a fatal failure during SetUp.
    void Touch(const std::string& rel)
    {
        const QString path = QFile::decodeName((m_root + "/" + rel).c_str());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // Fresh for each test, and removed with its content when the fixture goes.
    QTemporaryDir m_dir;
    std::string m_root;
};

// Serves both Find and Confine: stored holds GBK bytes, expect the UTF-8 spelling wanted back.
struct SCase
{
    const char* stored;
    R result;
    const char* expect; // below the root, when Ok
};

void PrintTo(const SCase& c, std::ostream* os)
{
    *os << "'" << c.stored << "'";
}

class HostPathFind : public HostPathTest, public ::testing::WithParamInterface<SCase>
{
};

TEST_P(HostPathFind, MatchesEachComponentWithoutCase)
{
    const SCase& c = GetParam();
    const CHostPath::SResult r = CHostPath::Find(m_root, c.stored);
    EXPECT_EQ(r.result, c.result) << CHostPath::ResultText(r.result);
    EXPECT_EQ(r.path, r.Ok() ? m_root + "/" + c.expect : std::string());
}

// One leading backslash is accepted, two are Absolute. A parent step is refused even where the
// path would come back inside, as in Device\..\Device. For Dup\A.TXT no spelling is exact, and
// A.txt wins because 'A' (0x41) sorts before 'a' (0x61). The cut GBK name gives BadName, not
// NotFound, although folder x does not exist either.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostPathFind,
    ::testing::Values(SCase{"Device\\Device.ini", R::Ok, "device/Device.INI"},
                      SCase{"\\Device\\XYZ\\Xyz.ini", R::Ok, "device/XyZ/xyz.ini"}, // installation names start with '\'
                      SCase{"device/xyz//.\\XYZ.INI", R::Ok, "device/XyZ/xyz.ini"},
                      SCase{"PANEL\\RA85", R::Ok, "Panel/ra85"},
                      SCase{"Dup\\a.txt", R::Ok, "Dup/a.txt"},  // exact spelling wins
                      SCase{"Dup\\A.TXT", R::Ok, "Dup/A.txt"},  // else the first by name
                      SCase{"dup\\b.txt", R::Ok, "Dup/B.txt"},
                      SCase{"\xc4\xa3\xd0\xcd\\pic.BMP", R::Ok, "\xe6\xa8\xa1\xe5\x9e\x8b/Pic.bmp"}, // GBK folder name
                      SCase{"Device\\missing.ini", R::NotFound, ""}, SCase{"Nowhere\\Device.ini", R::NotFound, ""},
                      SCase{"..\\etc\\passwd", R::ParentStep, ""}, SCase{"Device\\..\\..\\x", R::ParentStep, ""},
                      SCase{"Device\\..\\Device\\Device.ini", R::ParentStep, ""},
                      SCase{"C:\\Windows\\win.ini", R::DriveLetter, ""}, SCase{"c:Device.ini", R::DriveLetter, ""},
                      SCase{"\\\\server\\share\\x", R::Absolute, ""}, SCase{"//server/x", R::Absolute, ""},
                      SCase{"", R::Empty, ""}, SCase{"\\", R::Empty, ""}, SCase{".\\.", R::Empty, ""},
                      SCase{"Device\\Dev:ice.ini", R::BadName, ""}, SCase{"Device\\a\x01.ini", R::BadName, ""},
                      SCase{"x\\\xc4\xa3\xd0", R::BadName, ""})); // a cut GBK character

class HostPathConfine : public CProgramStateTest, public ::testing::WithParamInterface<SCase>
{
};

TEST_P(HostPathConfine, KeepsRelativePathsInsideTheRoot)
{
    const SCase& c = GetParam();
    const CHostPath::SResult r = CHostPath::Confine("/data/project", c.stored);
    EXPECT_EQ(r.result, c.result) << CHostPath::ResultText(r.result);
    EXPECT_EQ(r.path, r.Ok() ? std::string("/data/project/") + c.expect : std::string());
}

// Stricter than Find about the start: a single leading separator is already Absolute here. A colon
// after one leading letter means a drive, so a:b is DriveLetter while ab:c is BadName.
INSTANTIATE_TEST_SUITE_P(Cases, HostPathConfine,
                         ::testing::Values(SCase{"Pictures\\Logo.BMP", R::Ok, "Pictures/Logo.BMP"},
                                           SCase{"a/./b\\\\c", R::Ok, "a/b/c"},
                                           SCase{"\xc4\xa3\xd0\xcd.bmp", R::Ok, "\xe6\xa8\xa1\xe5\x9e\x8b.bmp"},
                                           SCase{"x\x95\x5cy", R::Ok, "x\xe6\x98\x9ey"}, // trail byte 0x5C is no separator
                                           SCase{"..", R::ParentStep, ""}, SCase{"a\\..\\b", R::ParentStep, ""},
                                           SCase{"a/../../etc/passwd", R::ParentStep, ""},
                                           SCase{"\\a", R::Absolute, ""}, SCase{"/etc/passwd", R::Absolute, ""},
                                           SCase{"\\\\srv\\a", R::Absolute, ""}, SCase{"D:\\a", R::DriveLetter, ""},
                                           SCase{"", R::Empty, ""}, SCase{"./", R::Empty, ""},
                                           SCase{"a\nb", R::BadName, ""}, SCase{"ab:c", R::BadName, ""},
                                           SCase{"a:b", R::DriveLetter, ""}));

class HostPath : public CProgramStateTest
{
};

TEST_F(HostPath, SplitsComponentsRespectingDoubleByteNames)
{
    EXPECT_EQ(CHostPath::Components("\\Device\\\\Xyz/./a.ini"), (std::vector<std::string>{"Device", "Xyz", "a.ini"}));
    // Components come back in their GBK bytes, not yet converted to UTF-8.
    EXPECT_EQ(CHostPath::Components("\x95\x5c\\x"), (std::vector<std::string>{"\x95\x5c", "x"}));
}

TEST_F(HostPathTest, MapForWriteMatchesExistingFoldersAndKeepsTheRest)
{
    CHostPath::SResult r = CHostPath::MapForWrite(m_root, "DEVICE\\xyz\\New\\Out.ini");
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.path, m_root + "/device/XyZ/New/Out.ini");
    // An existing file is matched too, so a write reaches Note.ini instead of creating NOTE.INI
    // beside it.
    r = CHostPath::MapForWrite(m_root, "\\English\\NOTE.INI");
    EXPECT_EQ(r.path, m_root + "/English/Note.ini");
    EXPECT_EQ(CHostPath::MapForWrite(m_root, "Device\\..\\x").result, R::ParentStep);
}

} // namespace
