/*
 * Builds property display names and turns constant bindings into stored field values. Each fold
 * reads the binding's value together with its code: the matching code stores the value and clears
 * the binding, none or missing only clears it, and any other code changes nothing.
 */
#include "model/UnitFieldTable.h"

#include "model/UnitServices.h"

std::string SUnitFieldName::Load() const
{
    std::string name = text ? std::string(text) : UnitServices().LoadString(id);
    // Zero counts as a number: "Item" with 0 gives "Item0", while -1 adds nothing.
    if (number >= 0)
        name += std::to_string(number);
    return name;
}

namespace UnitFields {

CUnitValue FloatOfBits(int32_t bits)
{
    float f;
    // Copies the bits, not the value: 0x3F800000 becomes 1.0f.
    std::memcpy(&f, &bits, sizeof f);
    return CUnitValue::Float(f);
}

void FoldFloatBits(CUnitBinding& binding, int32_t& bits)
{
    int code = VT_NONE;
    const double folded = CUnit::GetBindingDouble(binding, &code);
    if (code == VT_FLOAT) {
        // Narrowed first, since the field holds a float's four bytes, not a double's eight.
        const float f = float(folded);
        std::memcpy(&bits, &f, sizeof bits);
        binding.Clear();
    } else if (code == VT_NONE || code == VT_MISSING) {
        binding.Clear();
    }
}

void FoldDouble(CUnitBinding& binding, double& field)
{
    int code = VT_NONE;
    const double value = CUnit::GetBindingDouble(binding, &code);
    if (code == VT_FLOAT) {
        field = value;
        binding.Clear();
    } else if (code == VT_NONE || code == VT_MISSING) {
        binding.Clear();
    }
}

void FoldText(CUnitBinding& binding, std::string& field)
{
    int code = VT_NONE;
    std::string text = CUnit::GetBindingString(binding, &code);
    if (code == VT_TEXT) {
        field = std::move(text);
        binding.Clear();
    } else if (code == VT_NONE || code == VT_MISSING) {
        // The field keeps its stored text and becomes the property's plain value.
        binding.Clear();
    }
}

} // namespace UnitFields
