/*
 * Checks the factory that turns numeric type keys into units: its class and template tables, what
 * Create gives for each class key, and the errors for keys that yield nothing. A created unit must
 * answer its own key and return as the same class after a trip through a record.
 */
#include "model/UnitFactory.h"

#include "model/ScreenTestSupport.h"
#include "model/Unit.h"
#include "model/UnitRecord.h"

#include <cxxabi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <typeinfo>

namespace {

// typeid on a reference gives the object's real class, not CUnit. The demangled text is allocated
// with malloc, so it is copied and then freed; if demangling fails, the raw name is returned.
std::string ClassNameOf(const CUnit& unit)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(unit).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(unit).name();
    std::free(name);
    return out;
}

} // namespace

TEST(UnitFactoryTest, KeyTablesAreCompleteAndDisjoint)
{
    EXPECT_EQ(CUnitFactory::ClassKeys().size(), 84u);
    EXPECT_EQ(CUnitFactory::TemplateKeys().size(), 62u);
    // One set serves both tables, so a key present in each of them fails the insert in the second
    // loop.
    std::set<uint32_t> keys;
    std::set<std::string> classes;
    // Starting at 0 with a strict comparison also rules out key 0 and repeated keys.
    uint32_t last = 0;
    for (const auto& k : CUnitFactory::ClassKeys()) {
        EXPECT_GT(k.key, last) << "sorted for the lookup";
        last = k.key;
        EXPECT_TRUE(keys.insert(k.key).second);
        EXPECT_TRUE(classes.insert(k.className).second) << k.className;
        // Addresses are compared, so the lookup must return the table's own entry and not a copy.
        EXPECT_EQ(CUnitFactory::FindClassKey(k.key), &k);
    }
    last = 0;
    for (const auto& k : CUnitFactory::TemplateKeys()) {
        EXPECT_GT(k.key, last);
        last = k.key;
        EXPECT_TRUE(keys.insert(k.key).second) << k.key << " is in both tables";
        EXPECT_EQ(CUnitFactory::TemplateTypeOfKey(k.key), k.templateType);
        EXPECT_EQ(CUnitFactory::KindOf(k.key), CUnitFactory::EKind::Template);
    }
    EXPECT_EQ(CUnitFactory::TemplateTypeOfKey(32900), 144);
    EXPECT_EQ(CUnitFactory::TemplateTypeOfKey(32772), 115);
    EXPECT_EQ(CUnitFactory::TemplateTypeOfKey(411), 139);
    EXPECT_EQ(CUnitFactory::FindClassKey(32804)->className, std::string("CUnitText"));
    EXPECT_EQ(CUnitFactory::FindClassKey(32861)->className, std::string("CUnitVarRead"));
    EXPECT_EQ(CUnitFactory::FindClassKey(107)->className, std::string("CUnitGroup"));
}

TEST(UnitFactoryTest, EveryBuiltKeyCreatesItsClassWhichAnswersTheKey)
{
    int built = 0;
    for (const auto& k : CUnitFactory::ClassKeys()) {
        SCOPED_TRACE(k.className);
        std::string error;
        std::unique_ptr<CUnit> unit = CUnitFactory::Create(k.key, &error);
        // A listed class may lack a create function; its key then gives null and an error that
        // names the class.
        if (!k.create) {
            EXPECT_EQ(unit, nullptr);
            EXPECT_EQ(CUnitFactory::KindOf(k.key), CUnitFactory::EKind::ClassNotBuilt);
            EXPECT_NE(error.find(k.className), std::string::npos) << error;
            continue;
        }
        ++built;
        ASSERT_NE(unit, nullptr) << error;
        EXPECT_EQ(ClassNameOf(*unit), k.className);
        EXPECT_EQ(unit->GetTypeKey(), k.key);
        EXPECT_EQ(unit->m_templateCode, CUnit::kNoTemplate);

        // A saved unit comes back through the readers' factory as its class.
        const std::vector<uint8_t> bytes = CUnitRecord::ToBytes(*unit, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        std::unique_ptr<CUnit> back = CUnitRecord::FromBytes(bytes, CUnitFactory::RecordFactory(), &error);
        ASSERT_NE(back, nullptr) << error;
        EXPECT_EQ(ClassNameOf(*back), k.className);
    }
    // Keeps the test from passing when no class at all could be built.
    EXPECT_GE(built, 1);
    EXPECT_NE(CreateUnitByKey(109), nullptr);
}

TEST(UnitFactoryTest, KeysWithoutAUnit)
{
    // Without the start-up template plug-ins on purpose: a template key then
    // yields no unit.
    screentest::ClearTestRegistries();
    // The reasons differ: 32806 is of kind NoUnit, 32850 goes to the templates and finds none
    // registered, 1000 is an unknown key.
    for (uint32_t key : {32806u, 1000u, 0u, 32850u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(key);
        // New for each key, so text from an earlier failure can't satisfy the check below.
        std::string error;
        EXPECT_EQ(CUnitFactory::Create(key, &error), nullptr);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(CreateUnitByKey(key), nullptr);
    }
    EXPECT_EQ(CUnitFactory::KindOf(32806), CUnitFactory::EKind::NoUnit);
    EXPECT_EQ(CUnitFactory::KindOf(32850), CUnitFactory::EKind::Template) << "routed to templates, yields none";
    std::string error;
    CUnitFactory::Create(1000, &error);
    EXPECT_EQ(error, "unknown unit type key 1000");

    // The readers say which key they met.
    testunits::ByteBuilder b;
    b.u32(32806).u16(8);
    EXPECT_EQ(CUnitRecord::FromBytes(b.b, CUnitFactory::RecordFactory(), &error), nullptr);
    // Before this read, error held the text about key 1000, so finding 32806 shows that FromBytes
    // replaced it.
    EXPECT_NE(error.find("32806"), std::string::npos) << error;
}
