/*
 * Checks how macro functions and the manager that lists them are stored, renamed, turned into
 * source text and moved through files. Small builders assemble the expected bytes by hand, so the
 * reader and writer are compared with the layout itself and not merely with each other. Records
 * nest: a length-prefixed text sits in a function record, function records follow a common-code
 * record and a count in a section, and a flag in front of one record makes an FCX file. Failing
 * loads are repeated at successive cut points to show that a refused input leaves the target
 * object as it was.
 */
#include "macros/MacroComFunc.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "support/CurrentEnglish.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& b, std::initializer_list<uint8_t> v)
{
    b.insert(b.end(), v);
}
// Writes the low byte first. The cast to unsigned keeps the shifts free of sign extension: -5
// becomes FB FF FF FF.
void AppendI32(Bytes& b, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    Append(b, {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)});
}
// The length counts bytes and no terminator follows the text, so an empty string is four zero
// bytes and nothing more.
void AppendText(Bytes& b, const std::string& s)
{
    AppendI32(b, static_cast<int32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// Function record built by hand from the record table: code record (u16 0,
// i32 length, code), u16 0, name, note 1, version, note 2, i32 time.
Bytes FuncRecord(const std::string& code, const std::string& name, const std::string& note1,
                 const std::string& version, const std::string& note2, int32_t time)
{
    Bytes b;
    Append(b, {0, 0});
    AppendText(b, code);
    Append(b, {0, 0});
    AppendText(b, name);
    AppendText(b, note1);
    AppendText(b, version);
    AppendText(b, note2);
    AppendI32(b, time);
    return b;
}

// Joins the parts in the order given and adds no separator or length, so the caller must supply
// any count that belongs between them.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The flag is 15 raw bytes, with neither a length in front nor a zero behind it; the function
// record starts at offset 15.
Bytes FcxFlag()
{
    const std::string flag = "MACRO_FILE_FLAG";
    return Bytes(flag.begin(), flag.end());
}

// Keeps list order, spelling and duplicates, so one comparison covers both the content and the
// sequence of the list.
std::vector<std::string> Names(const CMacroManager& m)
{
    std::vector<std::string> out;
    for (int i = 0; i < m.GetCount(); ++i)
        out.push_back(m.GetAt(i)->GetName());
    return out;
}

} // namespace

TEST(MacroCodeRecord, MatchesHandBuiltFixture)
{
    // Two zero bytes, then length 4 as 04 00 00 00, then the text. The line break counts as two
    // bytes, so a, CR, LF, b gives 4 and the whole record is 10 bytes.
    const Bytes expect = {0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 'a', '\r', '\n', 'b'};
    CMacroComFunc code;
    code.SetCode("a\r\nb");
    CByteWriter w;
    code.SaveToBuffer(w);
    EXPECT_EQ(w.Buffer(), expect);
    EXPECT_EQ(code.GetSaveSize(), expect.size());

    CMacroComFunc back;
    CByteReader r(expect);
    ASSERT_TRUE(back.LoadFromBuffer(r));
    EXPECT_EQ(back.GetCode(), "a\r\nb");
    EXPECT_EQ(r.Pos(), expect.size());
}

TEST(MacroFuncRecord, ReadsHandBuiltFixtureAndWritesSameBytes)
{
    // The four bytes of the time all differ, so a reader that swapped their order could not return
    // 0x01020304.
    const Bytes fixture = FuncRecord("x = 1;", "Pump", "first note", "1.0.0", "second", 0x01020304);
    CMacroFunc f;
    CByteReader r(fixture);
    ASSERT_TRUE(f.LoadFromBuffer(r)) << r.Error();
    EXPECT_EQ(r.Pos(), fixture.size());
    EXPECT_EQ(f.GetCode(), "x = 1;");
    EXPECT_EQ(f.GetName(), "Pump");
    EXPECT_EQ(f.GetNote1(), "first note");
    EXPECT_EQ(f.GetVersion(), "1.0.0");
    EXPECT_EQ(f.GetNote2(), "second");
    EXPECT_EQ(f.GetTime(), 0x01020304);

    EXPECT_EQ(f.ToRecord(), fixture);
    EXPECT_EQ(f.GetSaveSize(), fixture.size());
}

TEST(MacroFuncRecord, EmptyFunctionIsTheMinimalRecord)
{
    CMacroFunc f;
    const Bytes expect = FuncRecord("", "", "", "", "", 0);
    // Two u16 fields, five text lengths and the time: 2 * 2 + 5 * 4 + 4 = 28. This pins the
    // helper's own size before it is used as the expectation.
    EXPECT_EQ(expect.size(), 28u);
    EXPECT_EQ(f.ToRecord(), expect);
}

TEST(MacroFuncRecord, LengthZeroOrNegativeKeepsTheField)
{
    // A negative length reads no bytes; the field keeps what it held.
    Bytes b;
    Append(b, {0, 0});
    // The code length is negative, note 1 has length 0 and the version has length -1. No text
    // bytes follow any of them, so the next field starts straight after the four length bytes, and
    // a wrong skip would misread NewName.
    AppendI32(b, -5);
    Append(b, {0, 0});
    AppendText(b, "NewName");
    AppendI32(b, 0);
    AppendI32(b, -1);
    AppendText(b, "n2");
    AppendI32(b, 7);

    CMacroFunc f;
    // Old values are set first because on a fresh function a kept field could not be told from one
    // overwritten with an empty text.
    f.SetCode("old code");
    f.SetNote1("old note");
    f.SetVersion("9.9");
    CByteReader r(b);
    ASSERT_TRUE(f.LoadFromBuffer(r));
    EXPECT_EQ(r.Pos(), b.size());
    EXPECT_EQ(f.GetCode(), "old code");
    EXPECT_EQ(f.GetName(), "NewName");
    EXPECT_EQ(f.GetNote1(), "old note");
    EXPECT_EQ(f.GetVersion(), "9.9");
    EXPECT_EQ(f.GetNote2(), "n2");
    EXPECT_EQ(f.GetTime(), 7);
}

TEST(MacroFuncRecord, TruncationAtEveryOffsetFailsAndLeavesFunctionUnchanged)
{
    const Bytes fixture = FuncRecord("code", "Name", "n1", "1.0", "n2", 42);
    // The record is 28 + 15 = 43 bytes, so the cuts run from 0 to 42. The last cut lacks just one
    // byte of the time, when all the texts have already been readable; the name must still be
    // Keep, so fields may not be taken over before the whole record has been read.
    for (size_t cut = 0; cut < fixture.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Bytes part(fixture.begin(), fixture.begin() + cut);
        CMacroFunc f;
        f.SetName("Keep");
        CByteReader r(part);
        EXPECT_FALSE(f.LoadFromBuffer(r));
        EXPECT_FALSE(r.Ok());
        EXPECT_FALSE(r.Error().empty());
        EXPECT_EQ(f.GetName(), "Keep");
        EXPECT_EQ(f.GetCode(), "");
        EXPECT_EQ(f.GetTime(), 0);
        EXPECT_EQ(CMacroFunc::FromRecord(part), nullptr);
    }
}

TEST(MacroFuncRecord, TextLengthBeyondTheDataIsRefused)
{
    Bytes b;
    Append(b, {0, 0});
    // Six bytes of data announce a text of 2147483647 bytes. The length has to be checked against
    // what is left, and adding it to the position in 32-bit signed arithmetic would overflow.
    AppendI32(b, 0x7FFFFFFF);
    std::string error;
    EXPECT_EQ(CMacroFunc::FromRecord(b, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(MacroComFunc, LineCount)
{
    // A line ends only at a CR LF pair, and the count is the pairs plus one, except that empty
    // code has 0 lines. A lone LF does not count, so "a\nb" is 1; "\r\n\r\n" has two pairs and
    // gives 3; in "a\r\r\nb" only the second CR forms a pair, giving 2.
    const struct {
        const char* code;
        int lines;
    } cases[] = {
        {"", 0}, {"a", 1}, {"a\r\n", 2}, {"a\r\nb", 2}, {"a\nb", 1}, {"\r\n\r\n", 3}, {"a\r\r\nb", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        CMacroComFunc f;
        f.SetCode(c.code);
        EXPECT_EQ(f.GetLineCount(), c.lines);
        EXPECT_EQ(f.IsCodeEmpty(), c.lines == 0);
    }
}

TEST(MacroFunc, SourceIsLineCountPlusThreeLines)
{
    for (const char* code : {"", "a = 1;", "a = 1;\r\nb = 2;", "\r\n"}) {
        SCOPED_TRACE(code);
        CMacroFunc f;
        f.SetName("Tank");
        f.SetCode(code);
        std::string src;
        f.WriteSource(src);
        size_t lines = 0;
        // Counts line ends, stepping past both bytes of each pair.
        for (size_t at = src.find("\r\n"); at != std::string::npos; at = src.find("\r\n", at + 2))
            ++lines;
        // Empty code still takes up one line in the body: max(0, 1) + 3 = 4. Code of a single line
        // break counts as 2 lines and gives 5.
        EXPECT_EQ(lines, size_t(std::max(f.GetLineCount(), 1) + 3));
        // A reverse search limited to position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(src.rfind("void Tank()\r\n{\r\n", 0), 0u);
    }
    CMacroFunc f;
    f.SetName("Tank");
    std::string decl;
    f.WriteDeclaration(decl);
    EXPECT_EQ(decl, "extern void Tank();\r\n");

    // Common code is emitted bare, with no function header or braces. It gains a closing line
    // break, but when empty it produces nothing at all.
    CMacroComFunc common;
    std::string src;
    common.WriteSource(src);
    EXPECT_EQ(src, "");
    common.SetCode("int g;");
    common.WriteSource(src);
    EXPECT_EQ(src, "int g;\r\n");
}

TEST(MacroManager, UniqueNames)
{
    // The result is the lowest free number from 1 up, not the highest plus one: Func1 and Func3
    // give Func2. Names compare without regard to case, so FUNC1 blocks Func1, but they compare as
    // text, so Func01 does not.
    const struct {
        std::vector<std::string> names;
        const char* unique;
    } cases[] = {
        {{}, "Func1"},
        {{"Func1", "Func2"}, "Func3"},
        {{"func2"}, "Func1"},
        {{"FUNC1"}, "Func2"},
        {{"Func1", "Func3"}, "Func2"},
        {{"Func01"}, "Func1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unique);
        CMacroManager m;
        for (const std::string& n : c.names) {
            auto f = std::make_unique<CMacroFunc>();
            f->SetName(n);
            m.AddFunc(std::move(f));
        }
        EXPECT_EQ(m.GetUniqueName(), c.unique);
    }
}

TEST(MacroManager, CreateFuncRenamesATakenNameInAnyCase)
{
    CMacroManager m;
    m.AddFunc(m.CreateFunc("Motor", "1.0.0", "n2", "n1", 100));
    // The arguments run name, version, note 2, note 1, time. The second note comes before the
    // first, unlike in the stored record, hence "a" ends up in note 1.
    auto dup = m.CreateFunc("MOTOR", "2.0", "b", "a", 5);
    EXPECT_EQ(dup->GetName(), "Func1");
    EXPECT_EQ(dup->GetVersion(), "2.0");
    EXPECT_EQ(dup->GetNote1(), "a");
    EXPECT_EQ(dup->GetNote2(), "b");
    EXPECT_EQ(dup->GetTime(), 5);
    EXPECT_EQ(m.GetCount(), 1) << "CreateFunc does not append";
    auto fresh = m.CreateFunc("Valve", "", "", "", 0);
    EXPECT_EQ(fresh->GetName(), "Valve");
}

TEST(MacroManager, ListPositionsAndRemoval)
{
    CMacroManager m;
    // The manager takes ownership, and the raw pointer returned stays usable while the function is
    // in the list.
    CMacroFunc* a = m.AddFunc(m.CreateFunc("A", "", "", "", 0));
    CMacroFunc* b = m.AddFunc(m.CreateFunc("B", "", "", "", 0));
    CMacroFunc* c = m.AddFunc(m.CreateFunc("C", "", "", "", 0));
    EXPECT_EQ(m.GetAt(-1), nullptr);
    EXPECT_EQ(m.GetAt(3), nullptr);
    EXPECT_EQ(m.GetAt(1), b);

    // Removal hands ownership back to the caller and closes the gap, so B and C move down one
    // position. Holding the result keeps the object behind a alive for the second removal attempt
    // below.
    std::unique_ptr<CMacroFunc> owned = m.RemoveFunc(a);
    EXPECT_EQ(owned.get(), a);
    EXPECT_EQ(m.GetAt(0), b);
    EXPECT_EQ(m.GetAt(1), c);
    EXPECT_EQ(m.GetCount(), 2);
    EXPECT_EQ(m.RemoveFunc(a), nullptr) << "no longer in the list";
}

// Either common code or one function is enough to make the manager non-empty, so each is tried
// alone. After RemoveAll the common-code object is still there and only its text is gone.
TEST(MacroManager, EmptinessAndRemoveAll)
{
    CMacroManager m;
    EXPECT_TRUE(m.IsEmpty());
    ASSERT_NE(m.GetCommonCode(), nullptr);
    EXPECT_TRUE(m.IsEmpty()) << "an existing but empty common code is still empty";
    m.GetCommonCode()->SetCode("int x;");
    EXPECT_FALSE(m.IsEmpty());
    m.RemoveAll();
    EXPECT_TRUE(m.IsEmpty());
    m.AddFunc(m.CreateFunc("F", "", "", "", 0));
    EXPECT_FALSE(m.IsEmpty());
    m.RemoveAll();
    EXPECT_EQ(m.GetCount(), 0);
    EXPECT_EQ(m.GetCommonCode()->GetCode(), "");
}

TEST(MacroSection, ReadsHandBuiltSectionKeepingDuplicateNames)
{
    Bytes common;
    Append(common, {0, 0});
    AppendText(common, "int shared;");
    Bytes count;
    AppendI32(count, 2);
    // The sizes add up to 17 + 4 + 41 + 38 = 100 bytes. Loading does not rename, unlike creating,
    // pasting or importing, so Same and same both survive and saving gives back identical bytes.
    const Bytes section = Concat({common, count, FuncRecord("a();", "Same", "", "1.0.0", "", 1),
                                  FuncRecord("b();", "same", "x", "", "y", -2)});

    CMacroManager m;
    CByteReader r(section);
    ASSERT_TRUE(m.LoadFromBuffer(r)) << r.Error();
    EXPECT_EQ(r.Pos(), section.size());
    EXPECT_EQ(m.GetCommonCode()->GetCode(), "int shared;");
    EXPECT_EQ(Names(m), (std::vector<std::string>{"Same", "same"}));
    EXPECT_TRUE(m.FindFunc("SAME"));
    EXPECT_EQ(m.GetAt(1)->GetTime(), -2);

    CByteWriter w;
    m.Save(w);
    EXPECT_EQ(w.Buffer(), section);
    // A counting writer goes through the same Save call, so the size it reports cannot drift from
    // what is really written.
    CByteWriter counter = CByteWriter::Counter();
    m.Save(counter);
    EXPECT_EQ(counter.Size(), section.size());
}

TEST(MacroSection, EmptyManagerWritesCommonCodeAndZeroCount)
{
    CMacroManager m;
    CByteWriter w;
    m.Save(w);
    // Six bytes of empty common-code record followed by a four-byte count of 0.
    EXPECT_EQ(w.Buffer(), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(MacroSection, LoadAppendsToTheList)
{
    CMacroManager src;
    src.AddFunc(src.CreateFunc("One", "", "", "", 0));
    CByteWriter w;
    src.Save(w);

    CMacroManager m;
    m.AddFunc(m.CreateFunc("Existing", "", "", "", 0));
    CByteReader r(w.Buffer());
    ASSERT_TRUE(m.LoadFromBuffer(r));
    EXPECT_EQ(Names(m), (std::vector<std::string>{"Existing", "One"}));
}

TEST(MacroSection, RoundTripOfAFullModel)
{
    CMacroManager m;
    m.GetCommonCode()->SetCode("#define N 3\r\nint table[N];");
    for (int i = 0; i < 4; ++i) {
        auto f = m.CreateFunc("Step" + std::to_string(i), "1.0." + std::to_string(i), "note2", "note1", 1000 * i);
        // The code must be set before the move below, which leaves f null.
        f->SetCode("table[0] = " + std::to_string(i) + ";\r\nreturn;");
        m.AddFunc(std::move(f));
    }
    CByteWriter first;
    m.Save(first);

    CMacroManager back;
    CByteReader r(first.Buffer());
    ASSERT_TRUE(back.LoadFromBuffer(r));
    EXPECT_TRUE(r.AtEnd());
    CByteWriter second;
    back.Save(second);
    EXPECT_EQ(first.Buffer(), second.Buffer());
}

TEST(MacroSection, TruncationAtEveryOffsetLeavesTheManagerAsItWas)
{
    CMacroManager src;
    src.GetCommonCode()->SetCode("int a;");
    src.AddFunc(src.CreateFunc("F1", "1", "", "", 0));
    src.AddFunc(src.CreateFunc("F2", "2", "", "", 0));
    CByteWriter w;
    src.Save(w);
    const Bytes section = w.Take();

    // The common-code record is complete after 12 bytes, yet a cut at 12 must still leave "kept"
    // in place. Loading therefore may not replace the common code until the count and all
    // functions have been read.
    for (size_t cut = 0; cut < section.size(); ++cut) {
        SCOPED_TRACE(cut);
        CMacroManager m;
        m.GetCommonCode()->SetCode("kept");
        m.AddFunc(m.CreateFunc("Old", "", "", "", 0));
        const Bytes part(section.begin(), section.begin() + cut);
        CByteReader r(part);
        EXPECT_FALSE(m.LoadFromBuffer(r));
        EXPECT_FALSE(r.Error().empty());
        EXPECT_EQ(m.GetCommonCode()->GetCode(), "kept");
        EXPECT_EQ(Names(m), std::vector<std::string>{"Old"});
    }
}

TEST(MacroSection, CountsTheDataCannotHoldAreRefused)
{
    // Nothing follows the count, so even 1 is too many.
    for (int32_t count : {1, 1000, 0x7FFFFFFF}) {
        SCOPED_TRACE(count);
        Bytes b = {0, 0, 0, 0, 0, 0};
        AppendI32(b, count);
        CMacroManager m;
        CByteReader r(b);
        EXPECT_FALSE(m.LoadFromBuffer(r));
        EXPECT_EQ(m.GetCount(), 0);
    }
    // A negative count reads no functions, as the section's writer never
    // produces one and the loop it drives does not run.
    Bytes b = {0, 0, 0, 0, 0, 0};
    AppendI32(b, -3);
    CMacroManager m;
    CByteReader r(b);
    EXPECT_TRUE(m.LoadFromBuffer(r));
    EXPECT_EQ(m.GetCount(), 0);
}

TEST(MacroClipboard, PasteRenamesATakenName)
{
    CMacroManager m;
    m.AddFunc(m.CreateFunc("Copy", "", "", "", 0));
    CMacroFunc source;
    source.SetName("copy");
    source.SetCode("x();");
    std::string error;
    CMacroFunc* pasted = m.PasteRecord(source.ToRecord(), &error);
    ASSERT_NE(pasted, nullptr) << error;
    EXPECT_EQ(pasted->GetName(), "Func1");
    EXPECT_EQ(pasted->GetCode(), "x();");
    EXPECT_EQ(m.GetAt(1), pasted);

    // The code length says 9 but one byte follows. The count checked below stays at 2, so a
    // refused paste adds nothing.
    const Bytes broken = {0, 0, 9, 0, 0, 0, 'a'};
    EXPECT_EQ(m.PasteRecord(broken, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(m.GetCount(), 2);
}

TEST(MacroFcx, HandBuiltFileParses)
{
    const Bytes file = Concat({FcxFlag(), FuncRecord("go();", "Start", "n1", "1.0.0", "n2", 1234)});
    std::string error;
    auto f = CMacroFunc::FromFcx(file, &error);
    ASSERT_NE(f, nullptr) << error;
    EXPECT_EQ(f->GetName(), "Start");
    EXPECT_EQ(f->GetCode(), "go();");
    EXPECT_EQ(f->ToFcx(), file);
}

TEST(MacroFcx, ForeignShortAndDamagedFilesAreRefused)
{
    const Bytes record = FuncRecord("c", "N", "", "", "", 0);
    std::string lower = "macro_file_flag";
    const Bytes goodFile = Concat({FcxFlag(), record});
    struct Case {
        const char* what;
        Bytes data;
    };
    // The flag is compared with case, unlike function names.
    std::vector<Case> cases = {
        {"empty", {}},
        {"flag in lower case", Concat({Bytes(lower.begin(), lower.end()), record})},
        {"shorter than the flag", Bytes(goodFile.begin(), goodFile.begin() + 10)},
        {"flag only", FcxFlag()},
    };
    // Starts right behind the 15-byte flag, so the flag is valid and the refusal has to come from
    // the record.
    for (size_t cut = 15; cut < goodFile.size(); ++cut)
        cases.push_back({"truncated record", Bytes(goodFile.begin(), goodFile.begin() + cut)});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " size " + std::to_string(c.data.size()));
        std::string error;
        EXPECT_EQ(CMacroFunc::FromFcx(c.data, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

// A function whose code or name holds a zero, from a file or the
// clipboard: the compiler would drop the zero from the code, and no text
// typed holds one. Refused with the text named, nothing added.
TEST(MacroFcx, AFunctionWithAZeroInATextIsNeitherImportedNorPasted)
{
    // The explicit length 3 is needed: built from the literal alone, the string would stop at the
    // zero and hold just "a".
    const std::string zero("a\0b", 3);
    const struct
    {
        Bytes record;
        const char* text;
    } cases[] = {
        {FuncRecord("go();" + zero, "Start", "", "", "", 0), "code"},
        {FuncRecord("go();", "St" + zero, "", "", "", 0), "name"},
        {FuncRecord("go();", "Start", "", "", zero, 0), "second note"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CMacroManager m;
        std::string error;
        EXPECT_EQ(m.PasteRecord(c.record, &error), nullptr);
        EXPECT_EQ(error, std::string("the macro function's ") + c.text + " holds a zero byte");
        const QString path = QDir(dir.path()).filePath("zero.FCX");
        QFile file(path);
        // The cases share one path, so the file is truncated before each write. It is closed
        // before the import so that buffered bytes have reached it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const Bytes bytes = Concat({FcxFlag(), c.record});
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        file.close();
        EXPECT_EQ(m.ImportFile(path.toStdString(), &error), nullptr);
        EXPECT_EQ(error, std::string("the macro function's ") + c.text + " in the file holds a zero byte");
        EXPECT_EQ(m.GetCount(), 0);
    }
}

TEST(MacroFcx, ExportThenImportKeepsEverythingButATakenName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QDir(dir.path()).filePath("Pump.FCX").toStdString();

    CMacroManager m;
    CMacroFunc* f = m.AddFunc(m.CreateFunc("Pump", "1.2.3", "second note", "first note", 1700000000));
    // Changes the listed function through the pointer from AddFunc; the export then writes this
    // code.
    f->SetCode("int i;\r\nfor (i = 0; i < 3; i++) {}\r\n");
    std::string error;
    ASSERT_TRUE(f->Export(path, &error)) << error;

    CMacroFunc* imported = m.ImportFile(path, &error);
    ASSERT_NE(imported, nullptr) << error;
    EXPECT_EQ(imported->GetName(), "Func1");
    EXPECT_EQ(imported->GetCode(), f->GetCode());
    EXPECT_EQ(imported->GetVersion(), "1.2.3");
    EXPECT_EQ(imported->GetNote1(), "first note");
    EXPECT_EQ(imported->GetNote2(), "second note");
    EXPECT_EQ(imported->GetTime(), 1700000000);
    EXPECT_EQ(m.GetCount(), 2);

    // An empty manager has no clash, so the name from the file is kept. Above, the exported Pump
    // was still listed and the import became Func1.
    CMacroManager other;
    CMacroFunc* same = other.ImportFile(path, &error);
    ASSERT_NE(same, nullptr) << error;
    EXPECT_EQ(same->GetName(), "Pump");
}

TEST(MacroFcx, ImportOfAMissingOrForeignFileAddsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CMacroManager m;
    std::string error;
    EXPECT_EQ(m.ImportFile(QDir(dir.path()).filePath("absent.FCX").toStdString(), &error), nullptr);
    EXPECT_FALSE(error.empty());

    const QString foreign = QDir(dir.path()).filePath("foreign.FCX");
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Differs from the real flag only in its 15th and last byte, so comparing a shorter prefix
    // would let it through.
    file.write("MACRO_FILE_FLAX and more bytes after it");
    file.close();
    // Cleared so that the message from the absent file cannot satisfy the check below.
    error.clear();
    EXPECT_EQ(m.ImportFile(foreign.toStdString(), &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(m.GetCount(), 0);
}

TEST(MacroFcx, ExportToAnUnwritablePlaceReportsFailure)
{
    CMacroFunc f;
    f.SetName("F");
    std::string error;
    EXPECT_FALSE(f.Export("/nonexistent-folder/for/sure/F.FCX", &error));
    EXPECT_FALSE(error.empty());
}

TEST(MacroManager, ProgramWideInstanceIsOne)
{
    CMacroManager* m = GetMacroManager();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetMacroManager(), m);
    // The instance is shared by everything in the process, so it is left empty for whatever runs
    // next.
    m->RemoveAll();
}

TEST(MacroComFunc, NamesTheCommonCodeFromTheLanguageLibrary)
{
    CCurrentEnglish english;
    ASSERT_TRUE(english.Loaded()) << english.Error();
    CMacroComFunc common;
    // The expected name is looked up in the loaded library and not spelled out here. An ordinary
    // function returns the name it was given.
    EXPECT_EQ(common.GetName(), english.String(58113).toStdString());
    CMacroFunc f;
    f.SetName("Pump");
    EXPECT_EQ(f.GetName(), "Pump");
}
