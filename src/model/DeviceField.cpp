#include "model/DeviceField.h"

#include "model/AppServices.h"
#include "model/RangeMessage.h"
#include "model/UnitServices.h"

#include <QString>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

struct SListType
{
    int items;
    const char* format;
};

// Sub-address lists by field type 1 to 7.
constexpr SListType kListTypes[] = {
    {8, "%d"}, {8, "%02d"}, {16, "%d"}, {16, "%02d"}, {16, "%X"}, {16, "%02X"}, {32, "%02d"},
};

std::string Format(const char* format, int v)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::string FormatU(const char* format, unsigned v)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// The reading of the C library's "%d", "%o" and "%x" conversions: leading
// blanks, a sign, for base 16 an optional "0x", then digits up to the first
// other character. False when no digit follows. The value wraps at 32 bits.
bool Scan(std::string_view text, int base, int& out)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        minus = text[i] == '-';
        ++i;
    }
    bool digits = false;
    if (base == 16 && i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        // "0x" with no hex digit after it reads as the 0 before the x.
        i += 2;
        digits = true;
    }
    uint32_t total = 0;
    bool over = false;
    for (; i < text.size(); ++i) {
        const int d = DigitValue(text[i]);
        if (d >= base)
            break;
        const uint64_t next = uint64_t(total) * uint64_t(base) + uint64_t(d);
        // A number too long for 32 bits stays out of every range rather
        // than wrapping into one.
        over = over || next > UINT32_MAX;
        total = over ? UINT32_MAX : uint32_t(next);
        digits = true;
    }
    if (!digits)
        return false;
    out = static_cast<int>(minus ? 0u - total : total);
    return true;
}

// A typed text read in `base`: the number must be all of it (blanks around
// it aside), so "378" in an octal field or "12abc" is no number rather than
// the digits before the first other character.
bool ScanWhole(std::string_view text, int base, int& out)
{
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;
    size_t i = 0;
    while (i < end && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (base == 16 && i + 1 < end && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    if (i == end)
        return false;
    for (; i < end; ++i)
        if (DigitValue(text[i]) >= base)
            return false;
    return Scan(text.substr(0, end), base, out);
}

} // namespace

bool CDeviceField::Load(int objIndex, int fieldIndex, const std::string& iniPath)
{
    IAppServices& host = AppServices();
    const std::string section = "object" + std::to_string(objIndex + 1) + "Descrip" + std::to_string(fieldIndex + 1);
    m_caption = host.ReadIniString(section, "Caption", "", iniPath, 256);
    m_type = static_cast<uint16_t>(host.ReadIniInt(section, "type", 0, iniPath));
    m_base = static_cast<uint16_t>(host.ReadIniInt(section, "format", 10, iniPath));
    m_step = host.ReadIniInt(section, "NumberStep", 0, iniPath);
    const std::string texts[3] = {
        host.ReadIniString(section, "defaultnumber", "", iniPath, 30),
        host.ReadIniString(section, "MinNumber", "", iniPath, 30),
        host.ReadIniString(section, "MaxNumber", "", iniPath, 30),
    };
    int* values[3] = {&m_default, &m_min, &m_max};
    for (int k = 0; k < 3; ++k) {
        int v = 0;
        switch (m_base) {
        case 8:
            // The ini holds octal digits; read as "0" followed by them, so an
            // empty text gives 0.
            if (Scan("0" + texts[k], 8, v))
                *values[k] = v;
            break;
        case 10:
            if (Scan(texts[k], 10, v))
                *values[k] = v;
            break;
        case 16:
            // Hexadecimal digits without a prefix; "0x" is put in front, so
            // a text that already carries one reads as 0.
            if (Scan("0x" + texts[k], 16, v))
                *values[k] = v;
            break;
        default:
            break;
        }
    }
    return m_base != 0;
}

std::vector<std::string> CDeviceField::ListItems() const
{
    std::vector<std::string> items;
    if (!IsListType())
        return items;
    const SListType& t = kListTypes[m_type - 1];
    for (int i = 0; i < t.items; ++i)
        items.push_back(Format(t.format, i));
    return items;
}

int CDeviceField::ItemCount() const
{
    return IsListType() ? kListTypes[m_type - 1].items : 0;
}

int CDeviceField::GetUpperLimit() const
{
    return IsListType() ? ItemCount() : m_max;
}

int CDeviceField::ValidOrDefault(int v) const
{
    if (IsListType())
        return (m_min <= v && v < ItemCount()) ? v : m_default;
    return (m_min <= v && v <= m_max) ? v : m_default;
}

std::string CDeviceField::FormatWithCaption(int v) const
{
    switch (m_base) {
    case 8:
        return m_caption + FormatU("%o", static_cast<unsigned>(v));
    case 10:
        return m_caption + Format("%d", v);
    case 16:
        return m_caption + FormatU("%x", static_cast<unsigned>(v));
    default:
        return m_caption;
    }
}

std::string CDeviceField::FormatNumber(int v) const
{
    switch (m_base) {
    case 8:
        return FormatU("0%o", static_cast<unsigned>(v));
    case 10:
        return Format("%d", v);
    case 16:
        return FormatU("0x%x", static_cast<unsigned>(v));
    default:
        return {};
    }
}

std::string CDeviceField::EditText(int value) const
{
    const int v = value < 0 ? m_default : value;
    switch (m_base) {
    case 8:
        return FormatU("%o", static_cast<unsigned>(v));
    case 10:
        return Format("%d", v);
    case 16:
        return FormatU("%X", static_cast<unsigned>(v));
    default:
        return {};
    }
}

int CDeviceField::ChooseListIndex(int remembered, int value) const
{
    const int count = ItemCount();
    if (remembered >= 0 && remembered < count)
        return remembered;
    if (value < 0 || value >= count)
        return m_default;
    return value;
}

int CDeviceField::ParseEditText(const std::string& text) const
{
    const int base = m_base == 10 ? 10 : m_base == 16 ? 16 : 8;
    int v = 0;
    return ScanWhole(text, base, v) ? v : -1;
}

bool CDeviceField::IsNumberText(const std::string& text) const
{
    int v = 0;
    return IsListType() || ScanWhole(text, m_base == 10 ? 10 : m_base == 16 ? 16 : 8, v);
}

std::string CDeviceField::CheckText(const std::string& text, int mode, const std::string& field) const
{
    if (IsListType())
        return {};
    const int base = m_base == 8 ? 8 : m_base == 16 ? 16 : 10;
    int v = 0;
    if (!ScanWhole(text, base, v))
        v = -1;
    bool ok = m_min <= v && v <= m_max;
    if (mode == 0 && v <= 6)
        ok = true;
    if (mode == 1 && ((v >= 30 && v <= 36) || v == 40 || v == 70 || v == 71))
        ok = true;
    if (ok)
        return {};
    auto shown = [base](int n) {
        return base == 10 ? Format("%d", n) : FormatU(base == 8 ? "%o" : "%x", static_cast<unsigned>(n));
    };
    return RangeMessage(field, shown(m_min), shown(m_max));
}
