#include "units/actions/UnitActCode.h"
#include "units/actions/UnitActDatabase.h"

#include "ActionRecordSupport.h"
#include "model/DataBaseTable.h"
#include "model/UnitCompileContext.h"
#include "model/UnitGroup.h"
#include "platform/AppFolders.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>
#include <tuple>

using namespace actiontest;

namespace {

// A database table that numbers entries by their first two names and
// operations by name, as the compiler's table does.
class TestDataBaseTable final : public IDataBaseTable
{
public:
    uint32_t AddOperation(const std::string& name1, const std::string& name2, const std::string&, const std::string&,
                          const std::string& operationName, int first, int second,
                          const std::vector<DataBaseField>& fields) override
    {
        ++calls;
        lastFirst = first;
        lastSecond = second;
        lastFields = fields;
        const auto entry = entries.emplace(name1 + "|" + name2, uint32_t(entries.size())).first->second;
        auto& ops = operations[entry];
        const auto op = ops.emplace(operationName, uint32_t(ops.size())).first->second;
        return (entry << 16) + op;
    }
    int calls = 0;
    int lastFirst = 0, lastSecond = 0;
    std::vector<DataBaseField> lastFields;
    std::map<std::string, uint32_t> entries;
    std::map<uint32_t, std::map<std::string, uint32_t>> operations;
};

Bytes DownloadWith(CUnit& unit, IDataBaseTable& table, int* counted = nullptr)
{
    PanelFormat format;
    CUnitCompileContext compile(format);
    compile.dataBase = &table;
    return Download(unit, compile, counted);
}

void FillDatabase(CUnitActDatabase& db)
{
    db.m_entryNames = {"Orders", "Main", "c", "d"};
    db.m_operationName = "Insert";
    db.m_option1 = 1;
    db.m_option2 = 0x102; // its low byte is kept
    db.m_operand = 0x1FF;
    db.m_fields = {{"Ok", DatabaseField::kBit, 1, 1, {}},     {"Count", DatabaseField::kWord, 2, 0x1234, {}},
                   {"Sum", DatabaseField::kDword, 3, -2, {}}, {"Rate", DatabaseField::kFloat, 4, 0x3F800000, {}},
                   {"Code", DatabaseField::kByte, 5, 0x1AB, {}}};
}

} // namespace

TEST(DatabaseCodeActions, FactoryMakesBoth)
{
    ExpectFactoryMakes({CUnitActDatabase::kTypeKey, CUnitActCode::kTypeKey});
}

// The operand's low byte, the identifier the table gives, each value in the
// width of its type; the layout goes to the table once, with names and types.
TEST(DatabaseCodeActions, DatabaseDownloadByHand)
{
    CUnitActDatabase db;
    FillDatabase(db);
    TestDataBaseTable table;
    int counted = 0;
    const Bytes bytes = DownloadWith(db, table, &counted);
    EXPECT_EQ(bytes, Cat(Head(0xC9, 0), {0xFF, /* id */ 0, 0, 0, 0, /* BIT */ 0x01, /* WORD */ 0x34, 0x12,
                                          /* DWORD */ 0xFE, 0xFF, 0xFF, 0xFF, /* FLOAT */ 0x00, 0x00, 0x80, 0x3F,
                                          /* BYTE */ 0xAB}));
    EXPECT_EQ(counted, int(bytes.size()));
    EXPECT_EQ(table.calls, 1);
    EXPECT_EQ(table.lastFirst, 1);
    EXPECT_EQ(table.lastSecond, 0x102);
    ASSERT_EQ(table.lastFields.size(), 5u);
    EXPECT_EQ(table.lastFields[1].name, "Count");
    EXPECT_EQ(table.lastFields[1].type, DatabaseField::kWord);

    // Same entry and operation: the same identifier; another operation: the
    // same entry's high half, another low half; another entry: the next one.
    CUnitActDatabase same;
    FillDatabase(same);
    CUnitActDatabase other;
    FillDatabase(other);
    other.m_operationName = "Delete";
    CUnitActDatabase entry;
    FillDatabase(entry);
    entry.m_entryNames[1] = "Spare";
    auto id = [&](CUnit& u) {
        const Bytes b = DownloadWith(u, table);
        return uint32_t(b[7]) | uint32_t(b[8]) << 8 | uint32_t(b[9]) << 16 | uint32_t(b[10]) << 24;
    };
    EXPECT_EQ(id(same), 0u);
    EXPECT_EQ(id(other), 1u);
    EXPECT_EQ(id(entry), 0x10000u);

    // Without a table (a compile that keeps none) the identifier is 0.
    EXPECT_EQ(Download(same), Cat(Head(0xC9, 0), Bytes(bytes.begin() + 6, bytes.end())));
}

// One bound field makes the record dynamic: a binding form after the
// operand and after every value.
TEST(DatabaseCodeActions, DatabaseBoundFieldMakesTheRecordDynamic)
{
    CUnitActDatabase db;
    db.m_fields = {{"A", DatabaseField::kByte, 1, 7, {}}, {"B", DatabaseField::kWord, 2, 9, {}}};
    BindToChild(db, db.m_fields[1].binding, 0);
    ExpectBoundFields({{"field B bound", &db, 0xFF,
                        Cat(Cat({0x00, 0x00, 0, 0, 0, 0, 0x07, 0x00, 0x09, 0x00}, kBound0), {})}});
}

TEST(DatabaseCodeActions, DatabaseRecordByHandRoundTripAndLimits)
{
    CUnitActDatabase db;
    FillDatabase(db);
    BindToChild(db, db.m_fields[2].binding, 0);
    ExpectRecordsRoundTrip({&db});

    CUnitActDatabase small;
    small.m_entryNames = {"A", "", "", ""};
    small.m_operationName = "op";
    small.m_option2 = 3;
    small.m_fields = {{"F", DatabaseField::kWord, 0x0102, 0x0304, {}}};
    const Bytes plain = CUnitRecord::ToBytes(CUnitActDatabase());
    const Bytes bytes = CUnitRecord::ToBytes(small);
    const size_t at = plain.size() - (2 + 5 * 3 + 3); // after the action part
    EXPECT_EQ(Bytes(bytes.begin() + long(at), bytes.end()),
              Cat(Bytes{0x00, 0x00, 0x02, 0x00, 'A', 0, 0x01, 0, 0, 0x01, 0, 0, 0x01, 0, 0, 0x03, 0, 'o', 'p', 0,
                        0x00, 0x03, 0x01, 0x02, 'F', 0, 0x02, 0x00, 0x02, 0x01, 0x04, 0x03},
                  kUnbound));
    auto back = CUnitRecord::FromBytes(bytes, MakeLinkable);
    ASSERT_TRUE(back);
    const auto& b = static_cast<CUnitActDatabase&>(*back);
    EXPECT_EQ(b.m_fields.at(0).number, 0x0102);
    EXPECT_EQ(b.m_fields.at(0).value, 0x0304);
    EXPECT_EQ(b.m_option2, 3);

    // A type the record does not know, and a count beyond the record, are refused.
    Bytes badType = bytes;
    badType[at + 26] = 5;
    std::string error;
    EXPECT_FALSE(CUnitRecord::FromBytes(badType, MakeLinkable, &error));
    EXPECT_NE(error.find("type 5"), std::string::npos) << error;
    Bytes badCount = bytes;
    badCount[at + 22] = 200;
    EXPECT_FALSE(CUnitRecord::FromBytes(badCount, MakeLinkable, &error));

    // More fields or longer names than the record counts are refused.
    CUnitActDatabase many;
    many.m_fields.resize(256);
    EXPECT_TRUE(CUnitRecord::ToBytes(many, &error).empty());
    EXPECT_NE(error.find("255"), std::string::npos) << error;
    CUnitActDatabase longName;
    longName.m_fields = {{std::string(255, 'n'), DatabaseField::kBit, 1, 0, {}}};
    EXPECT_TRUE(CUnitRecord::ToBytes(longName, &error).empty());
    longName.m_fields[0].name.resize(254);
    EXPECT_FALSE(CUnitRecord::ToBytes(longName, &error).empty()) << error;
}

TEST(DatabaseCodeActions, DatabasePropertiesAndNewFields)
{
    CUnitActDatabase db;
    FillDatabase(db);
    EXPECT_EQ(db.GetPropertyCount(), 6);
    EXPECT_EQ(db.GetPropertyIndex(&db.m_operand), 0);
    EXPECT_EQ(db.GetPropertyIndex(&db.m_fields[0].value), 1);
    EXPECT_EQ(db.GetPropertyIndex(&db.m_option1), 0xFF);
    EXPECT_EQ(PropertyKinds(db), (std::vector<int>{9, 9, 10, 10, 10, 10}));
    void* field = nullptr;
    CUnitBinding* binding = nullptr;
    ASSERT_TRUE(db.GetProperty(2, &field, &binding));
    EXPECT_EQ(field, &db.m_fields[1].value);
    EXPECT_EQ(binding, &db.m_fields[1].binding);
    EXPECT_FALSE(db.GetProperty(6, &field, &binding));
    ExpectPropertyValues(db, {{1, VT_MISSING, 0}, {6, VT_MISSING, 0}});

    // New fields keep the binding of a field of the same name and type; the
    // variable of a field that went, or changed its type, is deleted.
    CUnitActDatabase edited;
    edited.m_fields = {{"Keep", DatabaseField::kWord, 1, 5, {}}, {"Gone", DatabaseField::kByte, 2, 6, {}},
                       {"Retyped", DatabaseField::kByte, 3, 7, {}}};
    for (DatabaseField& f : edited.m_fields)
        f.binding.variable = edited.AddVariable(std::make_unique<CUnitGroup>());
    CUnit* kept = edited.m_fields[0].binding.variable;
    edited.SetFields({{"Keep", DatabaseField::kWord, 9, 0, {}}, {"Retyped", DatabaseField::kWord, 3, 0, {}},
                      {"New", DatabaseField::kBit, 4, 0, {}}});
    ASSERT_EQ(edited.m_fields.size(), 3u);
    EXPECT_EQ(edited.m_fields[0].binding.variable, kept);
    EXPECT_EQ(edited.m_fields[0].number, 9);
    EXPECT_EQ(edited.m_fields[0].value, 0);
    EXPECT_EQ(edited.m_fields[1].binding.variable, nullptr);
    ASSERT_EQ(edited.m_vars.size(), 1u);
    EXPECT_EQ(edited.m_vars[0].get(), kept);
}

// Title and code by hand after the unit part (no action part); the number is
// not kept; too long texts are refused.
TEST(DatabaseCodeActions, CodeRecordByHandAndRoundTrip)
{
    CUnitActCode code;
    code.m_title = "T";
    code.m_code = "PSW(1) = 2;\r\n";
    code.m_operand = 4;
    const Bytes bytes = CUnitRecord::ToBytes(code);
    const Bytes unitPart = CUnitRecord::ToBytes(CUnitActCode());
    const size_t at = unitPart.size() - (2 + 1 + 1 + 2 + 1);
    EXPECT_EQ(Bytes(bytes.begin() + long(at), bytes.end()),
              Cat(Bytes{0x00, 0x00, 0x02, 'T', 0, 0x0E, 0x00}, Bytes{'P', 'S', 'W', '(', '1', ')', ' ', '=', ' ',
                                                                      '2', ';', '\r', '\n', 0}));
    auto back = CUnitRecord::FromBytes(bytes, MakeLinkable);
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<CUnitActCode&>(*back).m_code, code.m_code);
    EXPECT_EQ(static_cast<CUnitActCode&>(*back).m_operand, 0);
    ExpectRecordsRoundTrip({back.get()});

    std::string error;
    CUnitActCode longTitle;
    longTitle.m_title.assign(255, 't');
    EXPECT_TRUE(CUnitRecord::ToBytes(longTitle, &error).empty());
    CUnitActCode longCode;
    longCode.m_code.assign(0xFFFF, 'c');
    EXPECT_TRUE(CUnitRecord::ToBytes(longCode, &error).empty());

    EXPECT_EQ(code.GetPropertyCount(), 0);
    EXPECT_EQ(code.GetPropertyValue(0).Code(), VT_MISSING);
    EXPECT_EQ(code.GetValue().Code(), VT_NONE);
    EXPECT_TRUE(PropertyKinds(code).empty());
    EXPECT_EQ(CUnitActCode::NextCodeNumber({}), 1);
    EXPECT_EQ(CUnitActCode::NextCodeNumber({3, -7, 1}), 4);
}

// Compiled for real with the installation's compiler: the actions of one
// build are numbered 1, 2, ... in the order they are written; one that does
// not compile sends 0 and uses up no number. The size pass compiles nothing.
TEST(DatabaseCodeActions, CodeDownloadNumbersWhatCompiles)
{
    CUnitActCode bad, good, second;
    bad.m_code = "PSW(1) = missing;";
    good.m_code = "PSW(1) = PSW(2) + 1;";
    second.m_code = "PFW(3) = 4;";
    PanelFormat format;
    format.panelModelName = "PC-Test";
    CUnitCompileContext compile(format);
    for (CUnitActCode* unit : {&bad, &good, &second}) {
        int counted = 0;
        const Bytes bytes = Download(*unit, compile, &counted);
        EXPECT_EQ(counted, int(bytes.size()));
        ASSERT_EQ(bytes.size(), 10u);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), Head(0x54, 0));
    }
    EXPECT_EQ(bad.m_operand, 0);
    EXPECT_EQ(good.m_operand, 1);
    EXPECT_EQ(second.m_operand, 2);
    EXPECT_EQ(compile.g_CodeNumbers, (std::vector<int32_t>{1, 2}));
    CCodeToolChain chain = CUnitActCode::ToolChainOf("PC-Test");
    EXPECT_TRUE(chain.ObjectFileExists(1));
    EXPECT_TRUE(chain.ObjectFileExists(2));
}

// A compile whose objects nobody links checks equal code once and gives the
// actions the numbers that a compile making every object gives them; code
// that could name its own function is compiled under its number (here it
// calls f1: it compiles as f1 and fails as any other function).
TEST(DatabaseCodeActions, CodeCheckedOnceIsNumberedAlike)
{
    const std::vector<std::string> codes = {"f1(psb,psw,pfw);", "PSW(1) = 2;", "PSW(1) = missing;",
                                            "PSW(1) = 2;",      "f1(psb,psw,pfw);", "PSW(1) = 2;"};
    // A code work folder of this test's own: other test programs compile C
    // code in the shared one at the same time.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    CAppFolders::SetDataDir(data.path().toStdString());
    struct SRestore
    {
        ~SRestore() { CAppFolders::SetDataDir(std::string()); }
    } restore;
    CCodeToolChain chain = CUnitActCode::ToolChainOf("PC-Test");
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "objects linked" : "objects not linked");
        PanelFormat format;
        format.panelModelName = "PC-Test";
        CUnitCompileContext compile(format);
        compile.codeObjectsLinked = linked;
        std::vector<int32_t> numbers;
        for (const std::string& code : codes) {
            CUnitActCode unit;
            unit.m_code = code;
            Download(unit, compile);
            numbers.push_back(unit.m_operand);
        }
        EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 0, 3, 0, 4}));
        EXPECT_EQ(compile.g_CodeNumbers, (std::vector<int32_t>{1, 2, 3, 4}));
        EXPECT_TRUE(chain.ObjectFileExists(1)) << "compiled under its own number";
        for (int n = 2; n <= 4; ++n)
            EXPECT_EQ(chain.ObjectFileExists(n), linked) << n;
    }

    const std::pair<std::string, bool> alike[] = {
        {"PSW(1) = 2;", true},       {"int buf2 = 0x1f2; PSW(1) = buf2;", true},
        {"f1(psb,psw,pfw);", false}, {"PSW(1)=f12;", false},
        {"#include \"x.h\"", false}, {"PSW(1) = sizeof(__func__);", false},
        {"const char* s = __FILE__;", false}, {"#define N(a) f ## a", false},
        {"#define N(a) f %:%: a", false}, {"f\\\n1(psb,psw,pfw);", false},
        {"\\u0066" "1(psb,psw,pfw);", false},
    };
    for (const auto& [code, expect] : alike)
        EXPECT_EQ(CUnitActCode::CompilesAlikeUnderAnyNumber(code), expect) << code;
}
