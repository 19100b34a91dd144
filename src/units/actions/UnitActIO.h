#pragma once

#include "model/UnitAct.h"

#include <array>
#include <string>
#include <vector>

// Base of the data export and import actions. The panel moves the data; the
// editor keeps the settings, which only the template plug-in of template
// type 65535 edits (SoftWare.ini [TempDLL] "DLLName65535"; without one, the
// plug-in built into this program). The three spare values are offered for
// binding but neither saved nor sent.
class CUnitActIO : public CUnitAct
{
public:
    static constexpr uint16_t kIOVersion = 0;
    static constexpr uint16_t kKindVersion = 0;
    // The built-in plug-in that edits the IO actions.
    static constexpr const char* kBuiltInLibrary = "IOData";
    // The entry count travels in one byte, each name with its zero after a
    // length byte, the text with its zero after a 16-bit length.
    static constexpr size_t kMaxEntries = 255;
    static constexpr size_t kMaxEntryName = 254;
    static constexpr size_t kMaxText = 0xFFFE;

    struct SEntry
    {
        std::string name;
        uint32_t value = 0;
        bool operator==(const SEntry&) const = default;
    };

    CUnitActIO() { m_operand = 1; }

    // Not evaluated on the PC (the base's answer).
    CUnitValue GetValue() override { return CUnitValue::None(VT_NONE); }
    // The template plug-in path only.
    bool ShowPropertyDialog(CWnd* parent) override;

    // Version 0 and the common fields (see the class's record notes in the
    // source); entries, names and the text beyond their length fields are
    // refused, both writing and reading.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;

    int32_t m_option1 = 0;
    int32_t m_option2 = 0;
    int32_t m_number1 = 0;
    CUnitBinding m_bindNumber1;
    int32_t m_number16 = 0;
    std::vector<SEntry> m_entries;
    int32_t m_extraFlag = 1;
    int32_t m_extra1 = 0;
    int32_t m_extra2 = 0;
    int32_t m_boundByte = 1;
    CUnitBinding m_bindBoundByte;
    std::string m_text;
    int32_t m_mode = 0;
    int32_t m_number2 = 0;
    CUnitBinding m_bindNumber2;
    int32_t m_spareValue1 = 0;
    CUnitBinding m_bindSpare1;
    int32_t m_spareValue2 = 0;
    CUnitBinding m_bindSpare2;
    int32_t m_spareValue3 = 0;
    CUnitBinding m_bindSpare3;

    // The download record's common part: option bytes, number 1, the 16-bit
    // number, the entries, the extra flag and values, the bound byte, the
    // text, the operand and the mode.
    void WriteCommonDownload(CByteWriter& w, CUnitDownloadContext& ctx) const;
    // The members the common part sends narrower than 32 bits (the two
    // options, the extra values, the bound byte and the mode in a byte, the
    // 16-bit number in 16 bits): the limits of the page.
    static std::span<const SDownloadItem<CUnitActIO>> DownloadWidths();
};

// The download items the kinds start with: the common part, whose bindings
// (number 1, the bound byte, the operand) count for the flag.
template <class U> constexpr std::array<SDownloadItem<U>, 4> IOCommonDownload()
{
    using D = DownloadItem<U>;
    return {{
        D::Counts(&U::m_bindNumber1),
        D::Counts(&U::m_bindBoundByte),
        D::Counts(&U::m_bindOperand),
        D::Hook([](U& u, CByteWriter& w, CUnitDownloadContext& ctx) { u.WriteCommonDownload(w, ctx); }),
    }};
}

// Rows of the four common properties (operand, bound byte, numbers 1 and 2).
template <class U> constexpr std::array<SUnitField<U>, 4> IOCommonFields()
{
    return {{
        {0, 68, 9, &U::m_operand, &U::m_bindOperand, EFieldValue::OnOff, EFieldFold::Int},
        {1, 58043, 10, &U::m_boundByte, &U::m_bindBoundByte, EFieldValue::Int, EFieldFold::None},
        {2, 74, 10, &U::m_number1, &U::m_bindNumber1, EFieldValue::Int, EFieldFold::None},
        {3, 58044, 10, &U::m_number2, &U::m_bindNumber2, EFieldValue::Int, EFieldFold::None},
    }};
}

// Rows of the spare values from `first` on, with their editor kinds.
template <class U> constexpr std::array<SUnitField<U>, 3> IOSpareFields(int first, int kind1)
{
    return {{
        {first, 58045, kind1, &U::m_spareValue1, &U::m_bindSpare1, EFieldValue::Runtime, EFieldFold::None},
        {first + 1, 58046, 9, &U::m_spareValue2, &U::m_bindSpare2, EFieldValue::Runtime, EFieldFold::None},
        {first + 2, 58047, 9, &U::m_spareValue3, &U::m_bindSpare3, EFieldValue::Runtime, EFieldFold::None},
    }};
}
