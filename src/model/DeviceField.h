#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One numeric part of an address area: the register number, or the
// sub-address (such as the bit within a register). Loaded from the section
// "object<i>Descrip<j>" of a device's ini file.
class CDeviceField
{
public:
    CDeviceField() = default;
    virtual ~CDeviceField() = default;

    // Reads the field of object `objIndex` (0-based), part `fieldIndex`
    // (0-based). Fails when the number base is 0.
    bool Load(int objIndex, int fieldIndex, const std::string& iniPath);

    // Sub-address list types 1 to 7 (items chosen from a list) or 0 (a
    // number typed in an edit control).
    bool IsListType() const { return m_type >= 1 && m_type <= 7; }
    // Items of a list type, numbered from 0: "%d", "%02d", "%X" or "%02X"
    // of the item number. Empty for type 0 and unknown types.
    std::vector<std::string> ListItems() const;
    int ItemCount() const;
    // The item count for list types, the maximum for type 0.
    int GetUpperLimit() const;
    // `v` when valid (list: minimum <= v < item count; type 0: minimum <= v
    // <= maximum), else the default. Signed comparisons.
    int ValidOrDefault(int v) const;

    // The caption and the value in the field's base ("%o", "%d", "%x").
    std::string FormatWithCaption(int v) const;
    // The value as a C constant: "0%o", "%d", "0x%x"; empty for another base.
    std::string FormatNumber(int v) const;

    // The text an edit control shows for a typed value: the value (the
    // default when negative) in "%o", "%d" or "%X"; empty for another base.
    std::string EditText(int value) const;
    // The list entry to select when a list field is shown: `remembered`
    // when it is >= 0 and below the item count; otherwise the default when
    // `value` is negative or not below the item count; otherwise `value`.
    int ChooseListIndex(int remembered, int value) const;
    // A typed text read in the field's base; -1 when it is not a number.
    int ParseEditText(const std::string& text) const;
    // True when `text` is written as a number in the field's base (blanks
    // around it aside), whatever its value; always for a list type.
    bool IsNumberText(const std::string& text) const;
    // Empty when the text is acceptable, else the message telling the range
    // (naming `field` when it is given). Mode 0 also accepts every value <= 6,
    // mode 1 the values 30 to 36, 40, 70 and 71 (the codes the address page
    // lets through beside the range).
    std::string CheckText(const std::string& text, int mode, const std::string& field = {}) const;

    int GetDefault() const { return m_default; }
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }
    int GetStep() const { return m_step; }
    uint16_t GetType() const { return m_type; }
    uint16_t GetBase() const { return m_base; }
    const std::string& GetCaption() const { return m_caption; }
    void SetMaxNumber(int n) { m_max = n; }

private:
    int m_default = 256;
    int m_min = 0;
    int m_max = 0;
    int m_step = 0;
    uint16_t m_type = 0;
    uint16_t m_base = 10;
    std::string m_caption;
};
