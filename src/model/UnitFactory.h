#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class CUnit;

// Turns a unit type key (the command id of the drawing tool that creates the
// unit) into a new unit. Every unit class answers the same key from
// GetTypeKey, so every reader of unit records comes back through here and a
// saved unit always returns as its own class.
//
// Keys fall into three groups: built-in classes (their constructor gives the
// class defaults), built-in template units (loaded from the unit template file
// the panel's hmi.ini names for the key's template type) and keys without a
// unit (the arrow tool 32806 and every other command id).
class CUnitFactory
{
public:
    using Constructor = std::unique_ptr<CUnit> (*)();

    // One key of a built-in class. `create` is null while the class is not
    // built yet: the key is known, but it creates nothing.
    struct ClassKey
    {
        uint32_t key;
        const char* className;
        Constructor create;
    };

    // A key older files stored for the class that now has `key`.
    struct OldKey
    {
        uint32_t oldKey;
        uint32_t key;
    };

    // One key of a built-in template unit and the template type it selects.
    struct TemplateKey
    {
        uint32_t key;
        uint16_t templateType;
    };

    enum class EKind
    {
        NoUnit,      // not a unit key (the arrow tool and every other id)
        Class,       // a built-in class that exists
        ClassNotBuilt, // a built-in class this build does not have yet
        Template,    // a built-in template unit
    };

    // The table of the built-in classes, sorted by key. The concrete classes
    // live above the model, so the program and the tests install their table
    // at start-up (InstallUnitClassTable, units/UnitClassTable.h); until then
    // no key is a class key.
    static void SetClassTable(std::span<const ClassKey> keys, std::span<const OldKey> oldKeys = {});
    static std::span<const ClassKey> ClassKeys();
    static std::span<const TemplateKey> TemplateKeys();
    static const ClassKey* FindClassKey(uint32_t key);
    // The template type of a template-unit key, -1 for any other key.
    static int TemplateTypeOfKey(uint32_t key);
    static EKind KindOf(uint32_t key);

    // A new unit for the key, or null. With `error`, a null result says why
    // ("unknown unit type key 1000", "unit class CUnitText of key 32804 is
    // not available", "no unit template for key 32850", ...).
    static std::unique_ptr<CUnit> Create(uint32_t key, std::string* error = nullptr);
    // The built-in template unit of a template-unit key, or null.
    static std::unique_ptr<CUnit> CreateTemplate(uint32_t key, std::string* error = nullptr);

    // The unit record readers' factory callback (see CUnitLoadContext).
    static std::function<std::unique_ptr<CUnit>(uint32_t)> RecordFactory();
};

// The system's names for the two entry points; the caller owns the unit.
std::unique_ptr<CUnit> CreateUnitByKey(uint32_t key);
std::unique_ptr<CUnit> CreateTemplateUnit(uint32_t key);
