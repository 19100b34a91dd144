#include "model/UnitFactory.h"

#include "model/AppServices.h"
#include "model/Unit.h"
#include "platform/IniStore.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// The class table the program installed (units/UnitClassTable), and the keys
// older files stored for some of its classes.
std::span<const CUnitFactory::ClassKey> g_classKeys;
std::span<const CUnitFactory::OldKey> g_oldKeys;

// Every key of the two tables at the slot of its low bits, with the class it
// finds: a reader looks up the key of every unit record. A slot that two
// keys share sends both to the tables; a key whose slot holds another key is
// in neither table, and finds no class.
struct SKeySlot
{
    uint32_t key = 0;
    bool used = false;
    bool shared = false;
    const CUnitFactory::ClassKey* found = nullptr;
};
constexpr size_t kKeySlots = 1024;
std::array<SKeySlot, kKeySlots> g_keySlots;

const CUnitFactory::ClassKey* SearchClassKey(uint32_t key)
{
    // Older files stored some classes under another key (the rectangle
    // under the key of its first tool).
    for (const CUnitFactory::OldKey& old : g_oldKeys)
        if (key == old.oldKey)
            key = old.key;
    auto it = std::lower_bound(g_classKeys.begin(), g_classKeys.end(), key,
                               [](const CUnitFactory::ClassKey& k, uint32_t v) { return k.key < v; });
    return it != g_classKeys.end() && it->key == key ? &*it : nullptr;
}

void FillKeySlots()
{
    g_keySlots.fill(SKeySlot{});
    auto add = [](uint32_t key) {
        SKeySlot& slot = g_keySlots[key % kKeySlots];
        if (slot.used && slot.key != key)
            slot.shared = true;
        slot.used = true;
        slot.key = key;
        slot.found = SearchClassKey(key);
    };
    for (const CUnitFactory::ClassKey& k : g_classKeys)
        add(k.key);
    for (const CUnitFactory::OldKey& old : g_oldKeys)
        add(old.oldKey);
}

// Tool keys of the template units installed with the program, and the
// template type whose file the panel names. Sorted by key.
const std::array<CUnitFactory::TemplateKey, 62> kTemplateKeys = {{
    {110, 32},    {111, 69},    {411, 139},   {32772, 115}, {32773, 114}, {32775, 80},  {32777, 93},
    {32778, 85},  {32782, 103}, {32784, 104}, {32815, 129}, {32831, 131}, {32845, 138}, {32847, 134},
    {32867, 143}, {32868, 154}, {32880, 110}, {32886, 150}, {32887, 112}, {32889, 113}, {32890, 105},
    {32892, 116}, {32893, 118}, {32894, 117}, {32895, 130}, {32896, 108}, {32898, 119}, {32900, 144},
    {32917, 10},  {32918, 13},  {32919, 12},  {32921, 160}, {32923, 111}, {32933, 162}, {32940, 123},
    {32941, 16},  {32955, 109}, {32956, 121}, {32959, 107}, {32969, 97},  {32970, 98},  {32971, 26},
    {32978, 30},  {32980, 31},  {32983, 86},  {32984, 38},  {32986, 40},  {32987, 39},  {32988, 57},
    {32994, 59},  {32997, 60},  {33000, 61},  {33002, 122}, {33006, 124}, {33007, 126}, {33008, 127},
    {33015, 66},  {33016, 128}, {33021, 151}, {33022, 102}, {33023, 70},  {33028, 149},
}};

// Routed to the template path like the keys above, but no template type
// belongs to it, so it never yields a unit.
constexpr uint32_t kTemplateKeyWithoutType = 32850;

// Keys of the device-chosen template: the main device's ini file may name
// another template in its [Template] section.
constexpr uint32_t kDeviceTemplateKey = 32772;

// The Windows profile calls filled buffers of this size (the terminator
// included), so longer values were cut there.
constexpr size_t kIniBuffer = 260;

std::string Printf(const char* fmt, int value)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

void SetError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

} // namespace

void CUnitFactory::SetClassTable(std::span<const ClassKey> keys, std::span<const OldKey> oldKeys)
{
    g_classKeys = keys;
    g_oldKeys = oldKeys;
    FillKeySlots();
}

std::span<const CUnitFactory::ClassKey> CUnitFactory::ClassKeys() { return g_classKeys; }

std::span<const CUnitFactory::TemplateKey> CUnitFactory::TemplateKeys() { return kTemplateKeys; }

const CUnitFactory::ClassKey* CUnitFactory::FindClassKey(uint32_t key)
{
    const SKeySlot& slot = g_keySlots[key % kKeySlots];
    if (slot.shared)
        return SearchClassKey(key);
    return slot.used && slot.key == key ? slot.found : nullptr;
}

int CUnitFactory::TemplateTypeOfKey(uint32_t key)
{
    auto it = std::lower_bound(kTemplateKeys.begin(), kTemplateKeys.end(), key,
                               [](const TemplateKey& k, uint32_t v) { return k.key < v; });
    return it != kTemplateKeys.end() && it->key == key ? it->templateType : -1;
}

CUnitFactory::EKind CUnitFactory::KindOf(uint32_t key)
{
    if (const ClassKey* k = FindClassKey(key))
        return k->create ? EKind::Class : EKind::ClassNotBuilt;
    if (TemplateTypeOfKey(key) >= 0 || key == kTemplateKeyWithoutType)
        return EKind::Template;
    return EKind::NoUnit;
}

std::unique_ptr<CUnit> CUnitFactory::Create(uint32_t key, std::string* error)
{
    if (const ClassKey* k = FindClassKey(key)) {
        if (!k->create) {
            SetError(error, "unit class " + std::string(k->className) + " of key " + std::to_string(key) +
                                " is not available");
            return nullptr;
        }
        return k->create();
    }
    if (TemplateTypeOfKey(key) >= 0 || key == kTemplateKeyWithoutType)
        return CreateTemplate(key, error);
    SetError(error, "unknown unit type key " + std::to_string(key));
    return nullptr;
}

std::unique_ptr<CUnit> CUnitFactory::CreateTemplate(uint32_t key, std::string* error)
{
    const int type = TemplateTypeOfKey(key);
    if (type < 0) {
        SetError(error, "no unit template for key " + std::to_string(key));
        return nullptr;
    }
    IAppServices& app = AppServices();
    std::string keyName = Printf("TempName%d", type);
    if (key == kDeviceTemplateKey) {
        // Read straight from the device's file, without the installation's
        // defaults: a device chooses its own template or gets the panel's one
        // type below.
        const std::string deviceIni = app.GetMainDeviceIniPath();
        std::string chosen = Printf("TempName%d", type - 1);
        if (!deviceIni.empty())
            chosen = CIniStore::ReadString(deviceIni, "Template", keyName, chosen);
        keyName = chosen.substr(0, std::min(chosen.size(), kIniBuffer - 1));
    }
    const std::string relative =
        app.ReadIniString("UnitTempPath", keyName, "", app.GetPanelIniPath(), kIniBuffer);
    const std::string stored = IAppServices::ReplaceLanguage(relative, app.GetLanguageName()) + ".dvt";
    std::string why;
    std::unique_ptr<CUnit> unit = app.LoadUnitTemplateFile(app.ProgramFile(stored), &why);
    if (!unit) {
        SetError(error, "unit template of key " + std::to_string(key) + " (" + keyName + ") not loaded" +
                            (why.empty() ? std::string() : ": " + why));
        return nullptr;
    }
    unit->m_display = 1;
    return unit;
}

std::function<std::unique_ptr<CUnit>(uint32_t)> CUnitFactory::RecordFactory()
{
    return [](uint32_t key) { return Create(key); };
}

std::unique_ptr<CUnit> CreateUnitByKey(uint32_t key) { return CUnitFactory::Create(key); }

std::unique_ptr<CUnit> CreateTemplateUnit(uint32_t key) { return CUnitFactory::CreateTemplate(key); }
