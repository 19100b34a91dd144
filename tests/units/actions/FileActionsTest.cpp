#include "units/actions/UnitActCopyFile.h"
#include "units/actions/UnitActFileOpA.h"
#include "units/actions/UnitActFileOpB.h"

#include "ActionRecordSupport.h"
#include "model/UnitCompileContext.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace actiontest;

namespace {

// The record's bytes after the action part (an action without fields of its
// own has none).
Bytes KindFields(const CUnit& unit)
{
    const Bytes plain = CUnitRecord::ToBytes(CUnitActFileOpB());
    const Bytes bytes = CUnitRecord::ToBytes(unit);
    // File operation B: version, two empty paths with their bindings, two options.
    const size_t action = plain.size() - (2 + 2 * (4 + kUnbound.size()) + 8);
    return Bytes(bytes.begin() + long(action), bytes.end());
}

Bytes Str32(const std::string& s)
{
    Bytes b(4 + s.size(), 0);
    b[0] = uint8_t(s.size());
    b[1] = uint8_t(s.size() >> 8);
    std::copy(s.begin(), s.end(), b.begin() + 4);
    return b;
}

} // namespace

TEST(FileActions, FactoryMakesEachKind)
{
    ExpectFactoryMakes({CUnitActCopyFile::kTypeKey, CUnitActFileOpA::kTypeKey, CUnitActFileOpB::kTypeKey});
}

// Always dynamic: each path as a length byte and its characters followed by
// its binding (one zero byte unbound); Option2 travels as its low 16 bits.
TEST(FileActions, DownloadRecordsByHand)
{
    CUnitActCopyFile copy;
    copy.m_firstPath = "ab";
    copy.m_thirdPath = "xyz";
    copy.m_option = 0x01020304;
    copy.m_option2 = 70000; // 0x11170: 0x1170 = 4464 goes
    copy.m_copyOption = 5;
    CUnitActFileOpA a;
    a.m_firstPath = "p";
    a.m_secondPath = "q";
    a.m_option = 1;
    a.m_option2 = 2;
    a.m_extraOption = 7;
    CUnitActFileOpB b;
    ExpectDownloads({
        {"copy file", &copy,
         Cat(Head(0x60, 0xFF), {2, 'a', 'b', 0, 0, 0, 3, 'x', 'y', 'z', 0, 0x04, 0x03, 0x02, 0x01, 0x70, 0x11, 5, 0, 0, 0})},
        {"A", &a, Cat(Head(0x61, 0xFF), {1, 'p', 0, 1, 'q', 0, 1, 0, 0, 0, 2, 0, 7, 0, 0, 0})},
        {"B", &b, Cat(Head(0x62, 0xFF), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    });

    // A bound path sends its binding after its characters.
    CUnitActFileOpB bound;
    bound.m_secondPath = "s";
    BindToChild(bound, bound.m_bindSecondPath, 0);
    const Bytes bytes = Download(bound);
    EXPECT_EQ(Bytes(bytes.begin() + kHeadWithChild, bytes.end()),
              Cat(Cat({0, 0, 1, 's'}, kBound0), {0, 0, 0, 0, 0, 0}));
}

// The base writes version 1, each path as a 32-bit length and its characters
// followed by its binding, and both options whole; copy-file and A append
// version 0 and their fields.
TEST(FileActions, ProjectRecordsByHand)
{
    CUnitActCopyFile copy;
    copy.m_firstPath = "ab";
    copy.m_thirdPath = "xyz";
    copy.m_option2 = 70000;
    copy.m_copyOption = -1;
    EXPECT_EQ(KindFields(copy),
              Cat(Cat(Cat(Cat(Cat({0x01, 0x00}, Str32("ab")), kUnbound), Cat(Str32(""), kUnbound)),
                      Bytes{0, 0, 0, 0, 0x70, 0x11, 0x01, 0x00, 0x00, 0x00}),
                  Cat(Cat(Str32("xyz"), kUnbound), {0xFF, 0xFF, 0xFF, 0xFF})));
    CUnitActFileOpA a;
    a.m_extraOption = 0x0A0B0C0D;
    const Bytes fields = KindFields(a);
    EXPECT_EQ(Bytes(fields.end() - 6, fields.end()), (Bytes{0x00, 0x00, 0x0D, 0x0C, 0x0B, 0x0A}));

    CUnitActFileOpB b;
    b.m_firstPath = "c:\\data";
    b.m_option = 9;
    ExpectRecordsRoundTrip({&copy, &a, &b});
    auto again = CUnitRecord::FromBytes(CUnitRecord::ToBytes(copy), MakeLinkable);
    ASSERT_TRUE(again);
    auto& c = static_cast<CUnitActCopyFile&>(*again);
    EXPECT_EQ(c.GetFirstPath(), "ab");
    EXPECT_EQ(c.GetThirdPath(), "xyz");
    EXPECT_EQ(c.GetOption2(), 70000);
    EXPECT_EQ(c.GetCopyOption(), -1);
}

// A path reaches the panel with a length byte: 255 characters save and
// download whole, a longer path is refused by the writer, and a record that
// holds one is refused by the reader.
TEST(FileActions, PathsLongerThanTheirLengthByteAreRefused)
{
    CUnitActFileOpA a;
    a.m_secondPath = std::string(255, 'p');
    std::string error;
    const Bytes good = CUnitRecord::ToBytes(a, &error);
    ASSERT_FALSE(good.empty()) << error;
    const Bytes down = Download(a);
    EXPECT_EQ(down[6], 0);
    EXPECT_EQ(down[8], 255);

    a.m_secondPath += 'p';
    EXPECT_TRUE(CUnitRecord::ToBytes(a, &error).empty());
    EXPECT_NE(error.find("256"), std::string::npos) << error;

    // The 255-character path's length made 256, one more character in.
    Bytes bad = good;
    const Bytes path255 = Str32(std::string(255, 'p'));
    auto at = std::search(bad.begin(), bad.end(), path255.begin(), path255.end());
    ASSERT_NE(at, bad.end());
    at[0] = 0x00;
    at[1] = 0x01;
    bad.insert(at + 4, 'p');
    EXPECT_FALSE(CUnitRecord::FromBytes(bad, MakeLinkable, &error));
}

TEST(FileActions, PathsAreTextPropertiesThatStayBound)
{
    CUnitActCopyFile copy;
    copy.m_secondPath = "t";
    EXPECT_EQ(copy.GetPropertyCount(), 3);
    EXPECT_EQ(CUnitActFileOpA().GetPropertyCount(), 2);
    CUnitActFileOpB b;
    EXPECT_EQ(b.GetPropertyCount(), 2);
    std::vector<std::string> names;
    std::vector<int> kinds;
    b.ListProperties(names, kinds);
    EXPECT_EQ(kinds, (std::vector<int>{8, 8})) << "no name without a property behind it";
    const CUnitValue v = copy.GetPropertyValue(1);
    EXPECT_EQ(v.Code(), VT_TEXT);
    EXPECT_EQ(v.TextValue(), "t");
    EXPECT_EQ(copy.GetPropertyIndex(&copy.m_thirdPath), 2);
    EXPECT_EQ(copy.GetValue().Code(), VT_RUNTIME);

    // Path bindings are never folded: the panel reads them.
    BindToChild(copy, copy.m_bindFirstPath, 0);
    copy.FoldConstantBindings();
    EXPECT_TRUE(copy.m_bindFirstPath.IsBound());
}

// Writing a B record raises the compile's flag, and only that compile's: a
// new compile starts without it.
TEST(FileActions, FileOperationBMarksOnlyItsOwnCompile)
{
    PanelFormat format;
    CUnitCompileContext first(format);
    CUnitActFileOpB b;
    b.GetDownloadSize(first);
    CByteWriter w;
    CUnitDownloadContext ctx(first);
    b.WriteDownloadRecord(w, ctx);
    EXPECT_TRUE(first.g_FileOpBInUse);
    CUnitCompileContext second(format);
    CUnitActFileOpA a;
    CUnitDownloadContext ctx2(second);
    a.WriteDownloadRecord(w, ctx2);
    EXPECT_FALSE(second.g_FileOpBInUse);
}
