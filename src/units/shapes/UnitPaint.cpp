/*
 * Keeps the colours and fill values shared by the vector shapes and answers what to paint with
 * now. ColorItemField maps an item number to the field that holds it in the current fill style,
 * and the item lookups build on it. The Current functions prefer a bound value of the expected
 * type and fall back to the stored field. Scaling only marks the gradient picture stale; it is not
 * rendered here.
 */
#include "units/shapes/UnitPaint.h"

#include "model/AppServices.h"
#include "model/PanelSettings.h"
#include "model/UnitServices.h"

#include <cstring>

namespace {

// Colour items of each style.
constexpr int kStyleItemCount[kFillStyleCount] = {1, 1, 1, 2, 5, 2};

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
    // Only fields that hold colours in the current style are converted: the centre fill keeps
    // floats in the slots, and treating those as colours would corrupt them.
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

int CUnitPaint::GetFillColorCount() const { return IsStyle(m_nFillStyle) ? kStyleItemCount[m_nFillStyle] : 0; }

const uint32_t* CUnitPaint::ColorItemField(int item) const
{
    if (item < 0 || item >= GetFillColorCount())
        return nullptr;
    if (m_nFillStyle == FillLinear)
        return &m_FillSlot[size_t(item)];
    // The count check above lets only items 0 and 1 get here, as no style but the linear one has
    // more than two.
    return item == 0 ? &m_crFill : &m_nFill2;
}

uint32_t* CUnitPaint::ColorItemField(int item)
{
    return const_cast<uint32_t*>(static_cast<const CUnitPaint*>(this)->ColorItemField(item));
}

int CUnitPaint::FindColorItemIndex(const void* field, int first) const
{
    // Addresses are compared, not colours, so items of equal colour stay distinct. With the hatch
    // style and first = 8, the address of m_nFill2 gives 9; under a solid fill it gives 255.
    for (int i = 0; i < GetFillColorCount(); ++i)
        if (field == ColorItemField(i))
            return first + i;
    return 255;
}

// ---- current values -------------------------------------------------------------------

int32_t CUnitPaint::CurrentFillOn() const
{
    int code = VT_NONE;
    const int32_t v = GetBindingInt(m_bindFillOn, &code);
    // With any other type code, including the initial VT_NONE, the stored value counts.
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
    // Item 1 of a solid fill has no field, so it yields 0 unless a colour is bound.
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
    // The bits are copied, not converted: 1.0f sits in the slot as 0x3F800000. The slot must be 0
    // to 4.
    std::memcpy(&f, &m_FillSlot[size_t(slot)], 4);
    return f;
}

// The linear fill keeps its colours in the same slots, so a float written here replaces the colour
// held there.
void CUnitPaint::SetSlotFloat(int slot, float value) { std::memcpy(&m_FillSlot[size_t(slot)], &value, 4); }
