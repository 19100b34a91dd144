/*
 * Supplies the behaviour action units share: editor placement and hit testing, the label drawing,
 * and the handling of one operand at compile time and in PC evaluation. The operand is a 32-bit
 * field paired with a binding, and a static table row and record layout describe that pair. A
 * binding that yields a value wins over the stored constant. Placement runs through EndTrack,
 * which sizes a new unit to its label before committing its geometry.
 */
#include "model/UnitAct.h"

#include "model/AppServices.h"
#include "model/ScreenEnvironment.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Dc.h"

#include <algorithm>
#include <cstring>

// Actions keep their place and size when a composite unit is resized.
void CUnitAct::ScaleAbout(int, int, double, double) {}

namespace {
using ActUnit = CUnitAct;
constexpr SUnitField<ActUnit> kActFields[] = {ActUnit::OperandField<ActUnit>()};
using ActRecItem = RecordItem<ActUnit>;
constexpr SRecordItem<ActUnit> kActRecord[] = {
    ActRecItem::Version(ActUnit::kActionDataVersion), ActRecItem::I32(&ActUnit::m_operand),
    ActRecItem::Binding(&ActUnit::m_bindOperand)};
} // namespace

CUnitRecordLayout<CUnitAct> CUnitAct::Record() { return kActRecord; }

CUnitFieldTable<CUnitAct> CUnitAct::Fields() { return kActFields; }

void CUnitAct::GatherOperandWindow(std::vector<uint16_t>& out)
{
    CUnit::GatherWindowNumbers(out);
    // Only the low 16 bits count, so an operand of 65537 is listed as window 1.
    const uint16_t number = uint16_t(m_operand);
    if (std::find(out.begin(), out.end(), number) == out.end())
        out.push_back(number);
}

void CUnitAct::FoldOperand(int32_t& value, CUnitBinding& binding, bool isFloat)
{
    if (!isFloat) {
        FoldIntBinding(binding, value);
        return;
    }
    // A float operand keeps its bit pattern in the int32_t field, so it needs a fold of its own.
    UnitFields::FoldFloatBits(binding, value);
}

bool CUnitAct::EvalOperand(const CUnitBinding& binding, int32_t constant, bool isFloat, double& out, int& stopType)
{
    int code = VT_NONE;
    const double resolved = isFloat ? GetBindingDouble(binding, &code) : double(GetBindingInt(binding, &code));
    // On this failure `out` stays untouched; only `stopType` is set.
    if (code == VT_MISSING || code == VT_RUNTIME) {
        stopType = code;
        return false;
    }
    if (code != VT_NONE) {
        out = resolved;
        return true;
    }
    if (isFloat) {
        float f;
        // The bits are copied, not converted: 0x3F800000 gives 1.0, where a cast would give
        // 1065353216.
        std::memcpy(&f, &constant, sizeof f);
        out = f;
    } else {
        out = constant;
    }
    return true;
}

int CUnitAct::GetCursorAt(int x, int y)
{
    const bool inside = x >= m_x && x < m_x + m_width && y >= m_y && y < m_y + m_height;
    return inside ? kMoveCursor : 0;
}

void CUnitAct::EndTrack(CWnd*, int x, int y, int* trackMode)
{
    ForVarsThenSubs([&](CUnit& u) {
        // Each child gets its own copy of the mode, so no child's change reaches its siblings or
        // the test below.
        int mode = trackMode ? *trackMode : 0;
        u.EndTrack(nullptr, x, y, &mode);
    });
    if (trackMode && *trackMode == 1) {
        // Just placed: the action takes the size of its label.
        SizeToTypeName(*this);
    }
    CommitGeometry();
    if (trackMode)
        *trackMode = 0;
}

int CUnitAct::HitTest(int x, int y)
{
    // A rectangle dragged leftwards has a negative width: x 50 with width -20 covers 30 to 49, the
    // right edge being excluded.
    const int left = std::min(m_x, m_x + m_width);
    const int right = std::max(m_x, m_x + m_width);
    const int top = std::min(m_y, m_y + m_height);
    const int bottom = std::max(m_y, m_y + m_height);
    return x >= left && x < right && y >= top && y < bottom ? 2 : 0;
}

// Actions cannot be resized.
void CUnitAct::TrackResize(CWnd*, QPoint, QPoint, int) {}

void CUnitAct::Draw(CDC* dc, bool)
{
    if (dc && m_display)
        DrawFramedLabel(*dc, *this);
}

void CUnitAct::SizeToTypeName(CUnit& unit)
{
    // The corner must be normalised while the dragged size is still there: x 100 with width -40
    // becomes 60.
    unit.m_x = std::min(unit.m_x, unit.m_x + unit.m_width);
    unit.m_y = std::min(unit.m_y, unit.m_y + unit.m_height);
    const SUnitServices& services = UnitServices();
    if (services.measureText) {
        const QSize extent = services.measureText(unit.GetTypeName());
        unit.m_width = extent.width();
        unit.m_height = extent.height();
    } else {
        unit.m_width = std::abs(unit.m_width);
        unit.m_height = std::abs(unit.m_height);
    }
}

void CUnitAct::DrawFramedLabel(CDC& dc, const CUnit& unit)
{
    const COLORREF colour = AppServices().GetContrastColor(ScreenEnvironment().ProjectBackground());
    const CPen oldPen = dc.SelectObject(CPen(PS_DASH, 1, colour));
    const COLORREF oldText = dc.SetTextColor(colour);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const int x = unit.m_x, y = unit.m_y, w = unit.m_width, h = unit.m_height;
    dc.TextOut(x, y, unit.GetTypeName());
    // The first corner is repeated as the fifth point to close the frame.
    dc.Polyline({QPoint(x, y), QPoint(x, y + h), QPoint(x + w, y + h), QPoint(x + w, y), QPoint(x, y)});
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldPen);
    dc.SetTextColor(oldText);
}
