/*
 * Checks INI reading and writing at two levels. CIniFile parses a text held in memory, answers
 * lookups as the Windows profile calls do, and edits single lines while leaving the other bytes as
 * they were. CIniStore does the same by file path, sharing parsed snapshots until the file
 * changes. CIniReadScope freezes what one piece of work sees of each file, apart from its own
 * writes. The tables cover parsing and editing first; the later tests use real files in a
 * temporary folder.
 */
#include "platform/IniFile.h"
#include "platform/IniReadScope.h"
#include "platform/IniStore.h"
#include "support/ProgramState.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/stat.h>

namespace {

// A panel description as the installation spells them: CR LF lines, mixed
// case, blanks around names, comments, a duplicate key and a duplicate section.
const std::string kPanel =
    "; panel description\r\n"
    "[Generate]\r\n"
    "  ColorLength = 16 \r\n"
    "width=800\r\n"
    "Width=640\r\n"
    "# old height\r\n"
    "height\t=\t480\r\n"
    "Name=\"  quoted  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "Bare\r\n"
    "CanSelectType =7\r\n"
    "Gbk=\xc4\xa3\xd0\xcd\r\n"
    "\r\n"
    "[ Panel ]\r\n"
    "Support_Macro=0\r\n"
    "[generate]\r\n"
    "Extra=1\r\n";

struct SReadCase
{
    const char* section;
    const char* key;
    const char* def;
    const char* expect;
};

// Picked up by the test framework to name the failing case by section and key instead of dumping
// the structure.
void PrintTo(const SReadCase& c, std::ostream* os)
{
    *os << "[" << c.section << "] " << c.key;
}

class IniRead : public ::testing::TestWithParam<SReadCase>
{
};

TEST_P(IniRead, ReadsAsWindowsProfileCalls)
{
    const SReadCase& c = GetParam();
    const CIniFile ini = CIniFile::FromText(kPanel);
    EXPECT_EQ(ini.GetString(c.section, c.key, c.def), c.expect);
}

// A key that is present but empty differs from one that is missing: Empty and Bare give an empty
// string although "dflt" is offered, while Missing gives the default. Blanks are trimmed before
// the quotes come off, so those inside the quotes of Name survive.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(SReadCase{"Generate", "ColorLength", "", "16"},        // blanks trimmed
                      SReadCase{"GENERATE", "colorlength", "", "16"},        // case-insensitive
                      SReadCase{" generate ", " COLORLENGTH ", "", "16"},    // asked names trimmed
                      SReadCase{"Generate", "WIDTH", "", "800"},             // first key wins
                      SReadCase{"Generate", "height", "", "480"},            // tabs are blanks
                      SReadCase{"Generate", "# old height", "x", "x"},       // '#' comment is no key
                      SReadCase{"Generate", "; panel description", "x", "x"},// ';' comment is no key
                      SReadCase{"Generate", "Name", "", "  quoted  "},       // quotes removed, inside kept
                      SReadCase{"Generate", "Single", "", "x"},              // single quotes too
                      SReadCase{"Generate", "Half", "", "\"open"},           // unmatched quote stays
                      SReadCase{"Generate", "Empty", "dflt", ""},            // present but empty
                      SReadCase{"Generate", "Bare", "dflt", ""},             // line without '='
                      SReadCase{"Generate", "CanSelectType ", "", "7"},      // trailing blank in the name asked
                      SReadCase{"Generate", "Gbk", "", "\xc4\xa3\xd0\xcd"},  // code page bytes kept
                      SReadCase{"Generate", "Missing", "dflt", "dflt"},      // missing key: default
                      SReadCase{"Generate", "Missing", "dflt  ", "dflt"},    // default's trailing blanks cut
                      SReadCase{"Nowhere", "width", "d", "d"},               // missing section: default
                      SReadCase{"Panel", "support_macro", "", "0"},          // section name trimmed
                      SReadCase{"Generate", "Extra", "none", "none"}));      // second [generate] never read

struct SIntCase
{
    const char* value;
    int def;
    int expect;
};

void PrintTo(const SIntCase& c, std::ostream* os)
{
    *os << "'" << c.value << "'";
}

class IniInt : public ::testing::TestWithParam<SIntCase>
{
};

TEST_P(IniInt, ParsesAsGetPrivateProfileInt)
{
    const SIntCase& c = GetParam();
    // The value is the rest of the k= line, so the empty case leaves a key that is present with
    // nothing after it.
    const CIniFile ini = CIniFile::FromText(std::string("[s]\nk=") + c.value + "\n");
    EXPECT_EQ(ini.GetInt("s", "k", c.def), c.expect) << "value '" << c.value << "'";
}

INSTANTIATE_TEST_SUITE_P(Cases, IniInt,
                         ::testing::Values(SIntCase{"42", 7, 42}, SIntCase{"-42", 7, -42}, SIntCase{"+42", 7, 42},
                                           SIntCase{"12abc", 7, 12},   // garbage after digits ignored
                                           SIntCase{"abc", 7, 0},      // present, not a number: 0
                                           SIntCase{"-", 7, 0},        // sign alone: 0
                                           SIntCase{"", 7, 7},         // empty value: default
                                           SIntCase{"\"\"", 7, 7},     // empty after quotes: default
                                           SIntCase{"\"15\"", 7, 15},  // quotes removed first
                                           SIntCase{"0x1F", 7, 31},    // hex prefix
                                           SIntCase{"0X1F", 7, 0},     // only a lower-case prefix counts
                                           SIntCase{"-0x10", 7, -16}, SIntCase{"0o17", 7, 15}, SIntCase{"0b101", 7, 5},
                                           SIntCase{"019", 7, 19},     // a leading zero is still decimal
                                           SIntCase{"3.9", 7, 3}, SIntCase{"4294967295", 7, -1},
                                           SIntCase{"4294967297", 7, 1}, // wraps at 32 bits
                                           SIntCase{"2147483648", 7, -2147483647 - 1}));

TEST(IniFile, MissingKeyGivesDefaultInt)
{
    const CIniFile ini = CIniFile::FromText(kPanel);
    EXPECT_EQ(ini.GetInt("Generate", "nothing", -5), -5);
    // Bare is present, yet its empty value gives the default here, whereas GetString returns the
    // empty string for it.
    EXPECT_EQ(ini.GetInt("Generate", "Bare", -5), -5);
    EXPECT_EQ(ini.GetInt("generate", "WIDTH", -5), 800);
}

TEST(IniFile, ListsSectionsKeysAndLines)
{
    const CIniFile ini = CIniFile::FromText(kPanel);
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Generate", "Panel"}));
    // Each key is listed once, in file order and in the spelling of its first line: width stands
    // for both width=800 and Width=640.
    EXPECT_EQ(ini.Keys("GENERATE"), (std::vector<std::string>{"ColorLength", "width", "height", "Name", "Single", "Half",
                                                              "Empty", "Bare", "CanSelectType", "Gbk"}));
    EXPECT_EQ(ini.SectionLines("panel"), (std::vector<std::string>{"Support_Macro=0"}));
    // Unlike Keys, SectionLines keeps duplicates: index 0 is ColorLength, 1 is width=800, 2 is
    // Width=640. Comment lines are left out, which is why Bare is at 8 and not at 9.
    EXPECT_EQ(ini.SectionLines("generate")[2], "Width=640");
    EXPECT_EQ(ini.SectionLines("generate")[8], "Bare");
    EXPECT_TRUE(ini.Keys("none").empty());
    EXPECT_TRUE(ini.SectionLines("none").empty());
}

TEST(IniFile, KeysBeforeAnySectionAndBrokenHeadersAreNotReadable)
{
    const CIniFile ini = CIniFile::FromText("lost=1\n[a]\nk=1\n[broken\nj=2\n");
    // An empty section name does not reach the keys above the first header.
    EXPECT_EQ(ini.GetString("", "lost", "d"), "d");
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"a"}));
    // The header without ']' is ignored, so its keys stay in [a].
    EXPECT_EQ(ini.GetString("a", "j", "d"), "2");
}

TEST(IniFile, EmptyAndBinaryTextsReadSafely)
{
    // The explicit lengths matter where the text holds a zero byte: without the 6, the fifth
    // string would end before its first character.
    for (const std::string& text : {std::string(), std::string("\n\n"), std::string("[", 1), std::string("[]\n=\n", 5),
                                   std::string("\0\xff[\x00]\r", 6), std::string("[s]\nk=v")}) {
        SCOPED_TRACE(text);
        const CIniFile ini = CIniFile::FromText(text);
        // The text is handed back byte for byte, even where nothing in it could be parsed.
        EXPECT_EQ(ini.Text(), text);
        EXPECT_EQ(ini.GetString("x", "y", "d"), "d");
    }
    // A last line without a line ending still counts as a key.
    EXPECT_EQ(CIniFile::FromText("[s]\nk=v").GetString("s", "k", ""), "v");
}

// ------------------------------------------------------------------ writes

struct SWriteCase
{
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

void PrintTo(const SWriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniWrite : public ::testing::TestWithParam<SWriteCase>
{
};

TEST_P(IniWrite, ChangesOneLineAndKeepsTheRest)
{
    const SWriteCase& c = GetParam();
    CIniFile ini = CIniFile::FromText(c.before);
    ASSERT_TRUE(ini.SetString(c.section, c.key, c.value));
    EXPECT_EQ(ini.Text(), c.after);
    // The "?" default tells a key that was not written from one written with an empty value. The
    // values in the table have no outer blanks or quotes, which reading would strip.
    EXPECT_EQ(ini.GetString(c.section, c.key, "?"), c.value);
}

// A replaced line keeps its indent and the key's old spelling but loses the blanks around '=': "x
// = 1 " set through the name X becomes "x=5". An added key goes after the section's last entry,
// ahead of the blank line that separates it from the next section. New lines take the ending the
// file uses, CR LF if it is empty, and a last line without an ending gets one before anything is
// appended.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        SWriteCase{"ReplaceKeepsCrLfAndNeighbours", "; c\r\n[A]\r\nx = 1 \r\nY=2\r\n\r\n[B]\r\nx=9\r\n", "a", "X", "5",
                   "; c\r\n[A]\r\nx=5\r\nY=2\r\n\r\n[B]\r\nx=9\r\n"},
        SWriteCase{"ReplaceKeepsIndentAndLf", "[A]\n\tkey=old\nz=1\n", "A", "KEY", "new", "[A]\n\tkey=new\nz=1\n"},
        SWriteCase{"ReplaceFirstDuplicateOnly", "[A]\nk=1\nk=2\n", "A", "k", "3", "[A]\nk=3\nk=2\n"},
        SWriteCase{"ReplaceLastLineWithoutEnding", "[A]\nk=1", "A", "k", "2", "[A]\nk=2"},
        SWriteCase{"AddKeyBeforeBlankSeparator", "[A]\r\nk=1\r\n\r\n[B]\r\nq=1\r\n", "A", "n", "2",
                   "[A]\r\nk=1\r\nn=2\r\n\r\n[B]\r\nq=1\r\n"},
        SWriteCase{"AddKeyToEmptySection", "[A]\n[B]\n", "a", "n", "2", "[A]\nn=2\n[B]\n"},
        SWriteCase{"AddKeyAfterLastLineWithoutEnding", "[A]\r\nk=1", "A", "n", "2", "[A]\r\nk=1\r\nn=2\r\n"},
        SWriteCase{"AddKeyGoesToFirstDuplicateSection", "[A]\nk=1\n[a]\nz=1\n", "A", "n", "2",
                   "[A]\nk=1\nn=2\n[a]\nz=1\n"},
        SWriteCase{"AddSectionAtEnd", "[A]\r\nk=1\r\n", "B", "n", "2", "[A]\r\nk=1\r\n[B]\r\nn=2\r\n"},
        SWriteCase{"AddSectionAfterMissingEnding", "[A]\nk=1", "B", "n", "2", "[A]\nk=1\n[B]\nn=2\n"},
        SWriteCase{"NewFileUsesCrLf", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        SWriteCase{"CommentedKeyIsNotReplaced", "[A]\n;k=1\n", "A", "k", "2", "[A]\n;k=1\nk=2\n"},
        SWriteCase{"EmptyValueAndCodePageBytes", "[A]\nk=1\n", "A", "\xc3\xfb", "", "[A]\nk=1\n\xc3\xfb=\n"}),
    [](const ::testing::TestParamInfo<SWriteCase>& info) { return std::string(info.param.name); });

// Each of these would read back as something else: a line break in the value adds a second key,
// ']' closes the header early, '=' in a key moves the split, "[k]" looks like a header and ";k"
// like a comment. A name of blanks alone is empty once trimmed.
TEST(IniFile, RefusesNamesThatWouldBreakTheFile)
{
    const std::string text = "[A]\r\nk=1\r\n";
    struct SBad
    {
        const char* section;
        const char* key;
        const char* value;
    };
    for (const SBad& b : {SBad{"", "k", "v"}, SBad{"A", "  ", "v"}, SBad{"A", "k", "a\r\nb=c"}, SBad{"A\nB", "k", "v"},
                          SBad{"A]", "k", "v"}, SBad{"A", "k=x", "v"}, SBad{"A", "[k]", "v"}, SBad{"A", ";k", "v"}}) {
        SCOPED_TRACE(std::string(b.section) + "/" + b.key + "/" + b.value);
        // A new object for every case, so that the comparison with text shows what this one call
        // did.
        CIniFile ini = CIniFile::FromText(text);
        std::string error;
        EXPECT_FALSE(ini.SetString(b.section, b.key, b.value, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ini.Text(), text);
    }
}

TEST(IniFile, RemovesKeysAndSections)
{
    CIniFile ini = CIniFile::FromText("[A]\r\nk=1\r\nj=2\r\n[B]\r\nq=1\r\n[C]\r\n");
    EXPECT_TRUE(ini.RemoveKey("a", "K"));
    // The result tells whether something was removed, so a second removal of the same key is
    // false. The first one matched k through the name K.
    EXPECT_FALSE(ini.RemoveKey("a", "k"));
    // The header goes together with its keys; the empty [C] behind it stays.
    EXPECT_TRUE(ini.RemoveSection("b"));
    EXPECT_FALSE(ini.RemoveSection("b"));
    EXPECT_EQ(ini.Text(), "[A]\r\nj=2\r\n[C]\r\n");
}

// ------------------------------------------------------------------ files

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps CR LF as stored, so the tests can compare exact bytes. A file that cannot
    // be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& text)
{
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before a test reads it. The file is rewritten in place, as another program
    // might do behind the store.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class IniStoreTest : public CProgramStateTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
    }
    // Only joins the name to the folder; it creates nothing, so a test can start from a missing
    // file.
    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    QTemporaryDir m_dir;
};

TEST_F(IniStoreTest, MissingFileReadsDefaultsAndWriteCreatesIt)
{
    const std::string path = Path("option.dat");
    // A missing file is no error for reading: it acts as an empty one, and every lookup gives its
    // default.
    EXPECT_EQ(CIniStore::ReadString(path, "software", "Zoom", "100"), "100");
    EXPECT_EQ(CIniStore::ReadInt(path, "software", "Zoom", 3), 3);
    EXPECT_TRUE(CIniStore::ReadSections(path).empty());
    ASSERT_TRUE(CIniStore::WriteString(path, "software", "Zoom", "150"));
    EXPECT_EQ(ReadAll(path), "[software]\r\nZoom=150\r\n");
    EXPECT_EQ(CIniStore::ReadInt(path, "SOFTWARE", "zoom", 3), 150);
}

TEST_F(IniStoreTest, WriteKeepsOtherBytesAndIsSeenByTheNextRead)
{
    const std::string path = Path("SoftWare.ini");
    WriteAll(path, kPanel);
    // Reading before the write makes the store take a snapshot with 800, which the read after the
    // write must not return.
    EXPECT_EQ(CIniStore::ReadInt(path, "Generate", "width", 0), 800);
    ASSERT_TRUE(CIniStore::WriteString(path, "generate", "WIDTH", "1024"));
    EXPECT_EQ(CIniStore::ReadInt(path, "Generate", "width", 0), 1024);
    std::string expect = kPanel;
    // The search is case-sensitive, so it finds the first key and leaves the duplicate Width=640.
    // The 9 is the length of "width=800".
    expect.replace(expect.find("width=800"), 9, "width=1024");
    EXPECT_EQ(ReadAll(path), expect);
    // Removing a key that is not there succeeds in the store, where CIniFile::RemoveKey returns
    // false, and the file's bytes stay as they were.
    EXPECT_TRUE(CIniStore::RemoveKey(path, "Panel", "nothing"));
    EXPECT_EQ(ReadAll(path), expect);
}

TEST_F(IniStoreTest, SeesFilesChangedBehindItsBack)
{
    const std::string path = Path("hmi.ini");
    WriteAll(path, "[Generate]\nwidth=800\n");
    EXPECT_EQ(CIniStore::ReadInt(path, "Generate", "width", 0), 800);
    // The new text is longer as well as different, 31 bytes after 21, so the change shows in the
    // file's size even if both writes fall within one clock tick.
    WriteAll(path, "[Generate]\nwidth=1280\nheight=1\n");
    EXPECT_EQ(CIniStore::ReadInt(path, "Generate", "width", 0), 1280);
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // A file that has gone gives the default again, not the 1280 read last.
    EXPECT_EQ(CIniStore::ReadInt(path, "Generate", "width", 0), 0);
}

TEST_F(IniStoreTest, SnapshotsAreSharedUntilTheFileChanges)
{
    const std::string path = Path("Device.ini");
    WriteAll(path, "[a]\nk=1\n");
    const auto first = CIniStore::Get(path);
    // Compares the snapshots' identity, not their content: an unchanged file gives the same object
    // again.
    EXPECT_EQ(CIniStore::Get(path), first);
    ASSERT_TRUE(CIniStore::WriteString(path, "a", "k", "2"));
    EXPECT_NE(CIniStore::Get(path), first);
    EXPECT_EQ(first->GetString("a", "k", ""), "1"); // a held snapshot never changes under its reader
}

// One piece of work reads the files as they were when it first read them, its
// own writes at once, and the files as they are now once it has ended.
TEST_F(IniStoreTest, AReadScopeSeesEachFileAsItFirstReadIt)
{
    const std::string path = Path("hmi.ini");
    const std::string other = Path("Device.ini");
    WriteAll(path, "[Generate]\nwidth=800\n");
    {
        const CIniReadScope outer;
        EXPECT_EQ(CIniStore::ReadInt(path, "Generate", "width", 0), 800);
        // The absence of the file is remembered by the scope too: the read of other after the
        // inner scope still gives -1, though the file has been created by then.
        EXPECT_EQ(CIniStore::ReadInt(other, "a", "k", -1), -1) << "a missing file reads its defaults";
        WriteAll(path, "[Generate]\nwidth=1280\n");
        WriteAll(other, "[a]\nk=1\n");
        {
            // A nested scope joins the view already open: it sees 800, although the file holds
            // 1280 when it begins.
            const CIniReadScope inner;
            EXPECT_EQ(CIniStore::ReadInt(path, "Generate", "width", 0), 800);
        }
        EXPECT_EQ(CIniStore::ReadInt(path, "Generate", "width", 0), 800) << "the inner scope's end ends nothing";
        EXPECT_EQ(CIniStore::ReadInt(other, "a", "k", -1), -1);
        // The write starts from the file on disk, not from the scope's older view, and the scope
        // then reads the result. That is why width turns from 800 to 1280 here along with the new
        // height.
        ASSERT_TRUE(CIniStore::WriteString(path, "Generate", "height", "600"));
        EXPECT_EQ(CIniStore::ReadInt(path, "Generate", "height", 0), 600) << "its own write is seen at once";
        EXPECT_EQ(CIniStore::ReadInt(path, "Generate", "width", 0), 1280) << "written onto the file as it is now";
    }
    // With the outermost scope gone no scope is current, and reads go by the files' present state
    // again.
    EXPECT_EQ(CIniReadScope::Current(), nullptr);
    EXPECT_EQ(CIniStore::ReadInt(other, "a", "k", -1), 1);
    // Counts the runs of the lambda and lives outside both scopes. Three lookups of "x" in one
    // scope run it once and all give "1"; the next scope has nothing stored, runs it again and
    // gets "2".
    int found = 0;
    {
        const CIniReadScope scope;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(scope.Current()->Found("x", [&] { return std::to_string(++found); }), "1");
    }
    const CIniReadScope again;
    EXPECT_EQ(again.Current()->Found("x", [&] { return std::to_string(++found); }), "2") << "forgotten with its scope";
}

// A value written as the file holds it already leaves the file alone (the
// program writes defaults back at every start): the same file, untouched;
// any other value, or a key the file lacks, is written.
TEST_F(IniStoreTest, WritingWhatTheFileHoldsLeavesTheFileAlone)
{
    struct SCase
    {
        const char* key;
        const char* value;
        // Whether the write should replace the file; the call itself reports success either way.
        bool written;
    };
    // The third case has the same value "0" as the first, but for a key the file lacks: it must be
    // written, since a missing key and a stored 0 are different things to a reader with another
    // default.
    const SCase cases[] = {{"UserMode", "0", false}, {"UserMode", "1", true}, {"SavePeriod", "0", true}};
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // A file of its own for each case, so no case starts from what an earlier one wrote.
        const std::string path = Path(("option" + std::to_string(n++) + ".dat").c_str());
        const std::string text = "[software]\r\nUserMode=0\r\n";
        WriteAll(path, text);
        ASSERT_EQ(CIniStore::ReadString(path, "software", "UserMode", ""), "0");
        // The word struct is needed, because stat is also the name of the function called below.
        // The inode number tells a replaced file from an untouched one even when the text would be
        // the same.
        struct stat before = {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        ASSERT_TRUE(CIniStore::WriteString(path, "software", c.key, c.value));
        struct stat after = {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        // A write puts a new file in the old one's place.
        EXPECT_EQ(after.st_ino != before.st_ino, c.written);
        EXPECT_EQ(ReadAll(path) != text, c.written);
        EXPECT_EQ(CIniStore::ReadString(path, "software", c.key, ""), c.value);
    }
}

TEST_F(IniStoreTest, UnwritablePlaceFailsWithAReason)
{
    std::string error;
    // Missing folders are not created for a write; it fails and gives a reason.
    EXPECT_FALSE(CIniStore::WriteString(Path("no/such/folder/x.ini"), "a", "k", "v", &error));
    EXPECT_FALSE(error.empty());
    // Without this, the reason left by the first failure would satisfy the check on the second.
    // There the folder exists, and it is the '=' in the key that is refused.
    error.clear();
    EXPECT_FALSE(CIniStore::WriteString(Path("x.ini"), "a", "k=", "v", &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
