#include "units/shapes/UnitPaint.h"

#include "model/AppServices.h"
#include "model/PanelSettings.h"
#include "model/UnitServices.h"

#include <cstring>

namespace {

// Colour items of each style: how many, and their names.
struct SStyleItems
{
    int count;
    const char* names[5];
};
constexpr SStyleItems kStyleItems[kFillStyleCount] = {
    {1, {"Solid Color"}},
    {1, {"Solid Color"}},
    {1, {"Meek Color"}},
    {2, {"Fore Color", "Back Color"}},
    {5, {"Linear Color1", "Linear Color2", "Linear Color3", "Linear Color4", "Linear Color5"}},
    {2, {"Center Color", "Surround Color"}},
};

bool IsStyle(int style) { return style >= 0 && style < kFillStyleCount; }

} // namespace

CUnitPaint::CUnitPaint()
{
    const uint32_t background = PanelSettings().g_ProjectBackground;
    m_crLineColor = AppServices().GetContrastColor(background);
    m_crFill = background;
}

CUnitPaint::~CUnitPaint() = default;

void CUnitPaint::ScaleAbout(int originX, int originY, double sx, double sy)
{
    CUnit::ScaleAbout(originX, originY, sx, sy);
    m_bCacheStale = 1;
}

void CUnitPaint::ApplyProportions(const QRect& parent)
{
    CUnit::ApplyProportions(parent);
    m_bCacheStale = 1;
}

void CUnitPaint::FoldConstantBindings()
{
    CUnit::FoldConstantBindings();
    FoldIntBinding(m_bindPenStyle, m_nPenStyle);
    FoldIntBinding(m_bindLineWidth, m_nLineWidth);
    FoldColorBinding(m_bindLineColor, m_crLineColor);
}

CUnitValue CUnitPaint::GetPropertyValue(int index)
{
    if (index >= 0 && index <= 3)
        return CUnit::GetPropertyValue(index);
    const CUnitBinding* binding = nullptr;
    switch (index) {
    case 4: binding = &m_bindPenStyle; break;
    case 5: binding = &m_bindLineWidth; break;
    case 6: binding = &m_bindLineColor; break;
    default: return CUnitValue::None(VT_MISSING);
    }
    CUnitValue v = ResolveBinding(*binding);
    if (v.Code() != VT_NONE)
        return v;
    // The panel keeps pen style and line width in one byte each.
    if (index == 4)
        return CUnitValue::U8(uint8_t(m_nPenStyle));
    if (index == 5)
        return CUnitValue::U8(uint8_t(m_nLineWidth));
    return CUnitValue::Color(m_crLineColor);
}

bool CUnitPaint::GetProperty(int index, void** valueField, CUnitBinding** binding)
{
    void* field = nullptr;
    CUnitBinding* b = nullptr;
    switch (index) {
    case 4: field = &m_nPenStyle; b = &m_bindPenStyle; break;
    case 5: field = &m_nLineWidth; b = &m_bindLineWidth; break;
    case 6: field = &m_crLineColor; b = &m_bindLineColor; break;
    default: return CUnit::GetProperty(index, valueField, binding);
    }
    if (valueField)
        *valueField = field;
    if (binding)
        *binding = b;
    return true;
}

int CUnitPaint::GetPropertyIndex(const void* valueField) const
{
    const int base = CUnit::GetPropertyIndex(valueField);
    if (base >= 0)
        return base;
    if (valueField == &m_nPenStyle)
        return 4;
    if (valueField == &m_nLineWidth)
        return 5;
    if (valueField == &m_crLineColor)
        return 6;
    return -1;
}

void CUnitPaint::ListProperties(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    const SUnitServices& services = UnitServices();
    for (auto [id, kind] : {std::pair{kNameX, 1}, {kNameY, 1}, {kNameHeight, 10}, {kNameWidth, 10}}) {
        names.push_back(services.LoadString(id));
        kinds.push_back(kind);
    }
}

bool CUnitPaint::SetDefaultColors(uint32_t contrast, uint32_t normal)
{
    m_crLineColor = contrast;
    m_crFill = normal;
    return true;
}

bool CUnitPaint::AdaptToPanelColors()
{
    CUnit::AdaptToPanelColors();
    ToPanelColor(m_crLineColor);
    switch (m_nFillStyle) {
    case FillSolid:
    case FillMeek: ToPanelColor(m_crFill); break;
    case FillLinear:
        for (uint32_t& c : m_FillSlot)
            ToPanelColor(c);
        break;
    case FillCenter:
        ToPanelColor(m_crFill);
        ToPanelColor(m_nFill2);
        break;
    default: break; // the mesh holds a density; hatch colours stay as chosen
    }
    return true;
}

// ---- fill colour items ------------------------------------------------------------

int CUnitPaint::GetFillColorCount() const { return IsStyle(m_nFillStyle) ? kStyleItems[m_nFillStyle].count : 0; }

const uint32_t* CUnitPaint::ColorItemField(int item) const
{
    if (item < 0 || item >= GetFillColorCount())
        return nullptr;
    if (m_nFillStyle == FillLinear)
        return &m_FillSlot[size_t(item)];
    return item == 0 ? &m_crFill : &m_nFill2;
}

uint32_t* CUnitPaint::ColorItemField(int item)
{
    return const_cast<uint32_t*>(static_cast<const CUnitPaint*>(this)->ColorItemField(item));
}

bool CUnitPaint::GetColorItem(int index, void** value, CUnitBinding** binding, int first)
{
    const int item = index - first;
    uint32_t* field = ColorItemField(item);
    if (!field)
        return false;
    if (value)
        *value = field;
    if (binding)
        *binding = &m_bindFillColor[size_t(item)];
    return true;
}

CUnitValue CUnitPaint::GetColorItemValue(int index, int first)
{
    const int item = index - first;
    const uint32_t* field = ColorItemField(item);
    if (!field)
        return CUnitValue::None(VT_MISSING);
    CUnitValue v = ResolveBinding(m_bindFillColor[size_t(item)]);
    if (v.Code() != VT_NONE)
        return v;
    return CUnitValue::Color(*field);
}

int CUnitPaint::FindColorItemIndex(const void* field, int first) const
{
    for (int i = 0; i < GetFillColorCount(); ++i)
        if (field == ColorItemField(i))
            return first + i;
    return 255;
}

void CUnitPaint::ListColorItems(std::vector<std::string>& names, std::vector<int>& kinds) const
{
    for (int i = 0; i < GetFillColorCount(); ++i) {
        names.push_back(kStyleItems[m_nFillStyle].names[i]);
        kinds.push_back(0);
    }
}

void CUnitPaint::RefreshColorBindings()
{
    for (int i = 0; i < GetFillColorCount(); ++i)
        FoldColorBinding(m_bindFillColor[size_t(i)], *ColorItemField(i));
}

// ---- current values -------------------------------------------------------------------

int32_t CUnitPaint::CurrentFillOn() const
{
    int code = VT_NONE;
    const int32_t v = GetBindingInt(m_bindFillOn, &code);
    return code == VT_INT ? v : m_bFillOn;
}

uint32_t CUnitPaint::CurrentLineColor() const
{
    int code = VT_NONE;
    const uint32_t v = GetBindingRaw(m_bindLineColor, &code);
    return code == VT_COLOR ? v : m_crLineColor;
}

int32_t CUnitPaint::CurrentLineWidth() const
{
    int code = VT_NONE;
    const int32_t v = GetBindingInt(m_bindLineWidth, &code);
    return code == VT_INT ? v : m_nLineWidth;
}

uint32_t CUnitPaint::CurrentColorItem(int item) const
{
    if (item < 0 || item >= int(m_bindFillColor.size()))
        return 0;
    int code = VT_NONE;
    const uint32_t v = GetBindingRaw(m_bindFillColor[size_t(item)], &code);
    if (code == VT_COLOR)
        return v;
    // The linear gradient's five items exist whatever the style's count.
    if (m_nFillStyle == FillLinear)
        return m_FillSlot[size_t(item)];
    const uint32_t* field = ColorItemField(item);
    return field ? *field : 0;
}

// A stop count outside 2 .. 5 only comes from a damaged record; painting
// that many stops would read past the colours and positions.
int CUnitPaint::UsableStopCount() const
{
    if (m_nStopCount < 2)
        return 2;
    return m_nStopCount > 5 ? 5 : m_nStopCount;
}

float CUnitPaint::SlotFloat(int slot) const
{
    float f;
    std::memcpy(&f, &m_FillSlot[size_t(slot)], 4);
    return f;
}

void CUnitPaint::SetSlotFloat(int slot, float value) { std::memcpy(&m_FillSlot[size_t(slot)], &value, 4); }
