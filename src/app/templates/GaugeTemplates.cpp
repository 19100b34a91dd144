// The gauge templates: bar graphs, meters, sliders, progress displays,
// scales, the analog clock, the marquee lamps and the process pictures, each
// built from the program's own unit classes the way the panel runs them.
//
// A value between a minimum and a maximum becomes a length or an angle
// through arithmetic actions the panel evaluates: (value - min) * extent /
// (max - min), where the extent is a size of the drawing unit itself (bound
// to its width property, so the bar follows the unit when it is resized) or
// a constant angle. Two-state pictures are a SWITCH over a bit with one
// group per state.

#include "app/templates/TemplateFamilies.h"

#include "inhouse/templates/GaugeParts.h"
#include "inhouse/templates/TemplateParts.h"
#include "model/UnitGroup.h"
#include "model/UnitItem.h"
#include "model/UnitNop.h"
#include "platform/GdiRect.h"
#include "units/actions/UnitActAnimalRotate.h"
#include "units/actions/UnitActNot.h"
#include "units/actions/UnitActOpteCompare.h"
#include "units/actions/UnitActOpteGeneral.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitAlterSwitch.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitText.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitVarWrite.h"
#include "units/shapes/UnitBlock.h"
#include "units/shapes/UnitOrbitProgress.h"
#include "units/shapes/UnitPaintArc.h"
#include "units/shapes/UnitPaintBlockEx.h"
#include "units/shapes/UnitPaintEllipse.h"
#include "units/shapes/UnitPaintFold.h"
#include "units/shapes/UnitPaintLine.h"
#include "units/shapes/UnitPaintRect.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace P = GaugeParts;

// Default addresses: the panel's own word register PSW 300 and bit PSB 300,
// which every panel model has.
constexpr uint32_t kDefaultWord = 300;
constexpr uint32_t kDefaultBit = 300;
constexpr int32_t kDefaultMin = 0;
constexpr int32_t kDefaultMax = 100;
constexpr int32_t kDefaultStep = 1;

// Colours (COLORREF 0x00BBGGRR): only colours that every panel shows as
// they are (the 256-colour panels' table and the 16-bit panels' levels both
// hold them), since shapes take the panel's nearest colour when they are
// loaded.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kCyan = 0xFFFF00;

template <typename T> std::unique_ptr<T> Placed(int x, int y, int width, int height, std::string_view name = {})
{
    auto unit = std::make_unique<T>();
    unit->m_x = x, unit->m_y = y, unit->m_width = width, unit->m_height = height;
    unit->m_name = std::string(name);
    unit->CommitGeometry();
    return unit;
}

// A panel address of the panel's own areas: bits in PSB (area 0), words in
// PSW (area 1).
void PanelAddress(CUnitVar& var, bool bit, uint32_t number)
{
    if (bit)
        SetPanelAddress(var, VAR_KIND_BIT, 0, TYPE_BIT, number);
    else
        SetPanelAddress(var, VAR_KIND_REG, 1, TYPE_WORD, number);
}

std::unique_ptr<CUnit> Read(bool bit, uint32_t number = 0, std::string_view name = P::kValue)
{
    auto var = std::make_unique<CUnitVarRead>();
    PanelAddress(*var, bit, number ? number : (bit ? kDefaultBit : kDefaultWord));
    var->m_name = std::string(name);
    return var;
}

std::unique_ptr<CUnitVarWrite> Write(bool bit)
{
    auto var = std::make_unique<CUnitVarWrite>();
    PanelAddress(*var, bit, bit ? kDefaultBit : kDefaultWord);
    var->m_valueText = "0";
    var->m_name = std::string(P::kWrite);
    return var;
}

void BindProperty(CUnitBinding& binding, CUnit* source, int index)
{
    binding.SetSource(source);
    binding.SetKind(1);
    binding.SetPropertyIndex(index);
}

// An arithmetic action: `first` (owned by the action, its first operand
// bound to it) op the constant `second`.
std::unique_ptr<CUnitActOpteGeneral> Arith(CUnitActOpteGeneral::EOperator op, std::unique_ptr<CUnit> first,
                                           int32_t second, std::string_view name = {})
{
    auto act = Placed<CUnitActOpteGeneral>(0, 0, 30, 16, name);
    act->m_operator = op;
    act->m_second = second;
    if (first)
        act->m_bindOperand.variable = act->AddVariable(std::move(first));
    return act;
}

// `constant` op (bound value `second`).
std::unique_ptr<CUnitActOpteGeneral> ArithFromConstant(CUnitActOpteGeneral::EOperator op, int32_t constant,
                                                       std::unique_ptr<CUnit> second)
{
    auto act = Placed<CUnitActOpteGeneral>(0, 0, 30, 16);
    act->m_operator = op;
    act->m_operand = constant;
    act->m_bindSecond.variable = act->AddVariable(std::move(second));
    return act;
}

// (value - min) * extent / (max - min) of the word READ `value`. The
// extent is `extent`, or the property `extentIndex` of `extentSource` when
// that is set.
std::unique_ptr<CUnit> Scaled(std::unique_ptr<CUnit> value, int32_t extent, CUnit* extentSource = nullptr,
                              int extentIndex = 3)
{
    auto offset = Arith(CUnitActOpteGeneral::kSubtract, std::move(value), kDefaultMin, P::kOffset);
    auto times = Arith(CUnitActOpteGeneral::kMultiply, std::move(offset), extent);
    if (extentSource)
        BindProperty(times->m_bindSecond, extentSource, extentIndex);
    return Arith(CUnitActOpteGeneral::kDivide, std::move(times), kDefaultMax - kDefaultMin, P::kSpan);
}

// A filled shape (rectangle or ellipse) in its rectangle.
template <typename T>
std::unique_ptr<T> Filled(int x, int y, int width, int height, uint32_t fill, std::string_view name,
                          uint32_t line = kBlack)
{
    auto shape = Placed<T>(x, y, width, height, name);
    shape->m_crFill = fill;
    shape->m_crLineColor = line;
    shape->m_bFillOn = 1;
    return shape;
}

std::unique_ptr<CUnitPaintLine> Line(int x, int y, int dx, int dy, uint32_t colour, std::string_view name,
                                     int width = 1)
{
    auto line = Placed<CUnitPaintLine>(x, y, dx, dy, name);
    line->m_crLineColor = colour;
    line->m_nLineWidth = width;
    return line;
}

// A closed polygon through `points` (pixels).
std::unique_ptr<CUnitPaintFold> Polygon(std::vector<QPoint> points, uint32_t fill, std::string_view name,
                                        uint32_t line = kBlack)
{
    auto polygon = std::make_unique<CUnitPaintFold>();
    int left = points.front().x(), top = points.front().y(), right = left, bottom = top;
    for (const QPoint& p : points) {
        left = std::min(left, p.x()), right = std::max(right, p.x());
        top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
    }
    points.push_back(points.front());
    const QRect box = GdiRect::FromEdges(left, top, right, bottom);
    polygon->m_bOpen = 0;
    polygon->SetNormalizedFrom(points, box);
    polygon->m_x = box.x(), polygon->m_y = box.y(), polygon->m_width = box.width(), polygon->m_height = box.height();
    polygon->m_crFill = fill;
    polygon->m_crLineColor = line;
    polygon->m_bFillOn = 1;
    polygon->m_name = std::string(name);
    polygon->CommitGeometry();
    return polygon;
}

// An open arc on the circle of centre (cx, cy) and radius r, drawn clockwise
// from `from` to `to` degrees (0 at three o'clock, counting counter-
// clockwise) with a pen of `width`.
std::unique_ptr<CUnitPaintArc> Arc(int cx, int cy, int r, int from, int to, int width, uint32_t colour,
                                   std::string_view name, bool pie = false)
{
    auto arc = std::make_unique<CUnitPaintArc>();
    arc->m_rcEllipse = GdiRect::FromEdges(cx - r, cy - r, cx + r, cy + r);
    arc->m_ptStart = arc->PointAtAngle(from);
    arc->m_ptEnd = arc->PointAtAngle(to);
    arc->m_bPie = pie ? 1 : 0;
    arc->m_nLineWidth = width;
    arc->m_crLineColor = pie ? kBlack : colour;
    arc->m_crFill = colour;
    arc->m_bFillOn = pie ? 1 : 0;
    arc->m_name = std::string(name);
    arc->UpdateAngles();
    arc->SetRectFromBounds();
    arc->CommitGeometry();
    return arc;
}

std::unique_ptr<CUnitText> Label(int x, int y, int width, int height, const std::string& text, int hAlign,
                                 std::string_view name = {})
{
    auto label = Placed<CUnitText>(x, y, width, height, name);
    label->m_kind = CUnitText::KindText;
    label->m_text = text;
    label->m_textColor = kBlack;
    label->m_backColor = kWhite;
    label->m_transparent = 1;
    label->m_hAlign = hAlign;
    label->m_vAlign = 1;
    return label;
}

// A group of `members` with the rectangle that holds them all.
std::unique_ptr<CUnitGroup> Group(COwnerList<CUnit> members)
{
    auto group = std::make_unique<CUnitGroup>();
    QRect all;
    bool first = true;
    for (auto& m : members) {
        QRect r = GdiRect::Normalized(m->FieldRect());
        if (r.width() == 0)
            r.setWidth(1);
        if (r.height() == 0)
            r.setHeight(1);
        all = first ? r : GdiRect::Union(all, r);
        first = false;
        group->AddSubUnit(std::move(m));
    }
    group->m_x = all.x(), group->m_y = all.y(), group->m_width = all.width(), group->m_height = all.height();
    group->CommitGeometry();
    return group;
}

template <typename... U> COwnerList<CUnit> Units(std::unique_ptr<U>... units)
{
    COwnerList<CUnit> out;
    (out.push_back(std::move(units)), ...);
    return out;
}

// A SWITCH at (x, y) over the bit READ, alternative 0 the look of 0,
// alternative 1 the look of 1.
std::unique_ptr<CUnit> BitSwitch(int x, int y, std::unique_ptr<CUnit> off, std::unique_ptr<CUnit> on,
                                 std::unique_ptr<CUnit> condition = nullptr)
{
    auto sw = Placed<CUnitAlterSwitch>(x, y, 1, 1);
    sw->m_bindCondition.variable = sw->AddVariable(condition ? std::move(condition) : Read(true));
    sw->AddAlternative(0, std::move(off));
    sw->AddAlternative(0, std::move(on));
    return sw;
}

// ---- the templates --------------------------------------------------------------

// 123: a block whose width follows the word.
std::unique_ptr<CUnit> BarGraph()
{
    auto back = Filled<CUnitPaintRect>(0, 0, 120, 24, kWhite, "Back");
    auto bar = Placed<CUnitBlock>(2, 2, 116, 20, "Bar");
    bar->m_nHAlign = 0;
    bar->m_nVAlign = 1;
    bar->m_nBlockWidth = 70;
    bar->m_nBlockHeight = 20;
    bar->m_crColor = kGreen;
    bar->m_bindBlockWidth.variable = bar->AddVariable(Scaled(Read(false), 116, bar.get()));
    bar->CommitGeometry();
    return Group(Units(std::move(back), std::move(bar)));
}

// 39: a level polygon whose band along its left side grows with the word.
std::unique_ptr<CUnit> ProgressBar()
{
    auto bar = std::make_unique<CUnitPaintBlockEx>();
    const std::vector<QPoint> corners = {{0, 0}, {120, 0}, {120, 20}, {0, 20}, {0, 0}};
    const QRect box(0, 0, 120, 20);
    bar->m_bOpen = 0;
    bar->SetNormalizedFrom(corners, box);
    bar->m_x = 0, bar->m_y = 0, bar->m_width = 120, bar->m_height = 20;
    bar->m_crLineColor = kBlack;
    bar->m_crFill = kWhite;
    bar->m_bFillOn = 1;
    bar->m_crLevel = kBlue;
    bar->m_nDirection = CUnitPaintBlockEx::kLeft;
    bar->m_nLevel = 70;
    bar->m_name = "Bar";
    bar->m_bindLevel.variable = bar->AddVariable(Scaled(Read(false), 120, bar.get()));
    bar->CommitGeometry();
    return Group(Units(std::move(bar)));
}

// 38: a half dial with a thick arc from its left end, clockwise, to the
// word's angle: 180 degrees at the minimum, 0 at the maximum.
std::unique_ptr<CUnit> Meter()
{
    auto dial = Arc(50, 50, 50, 180, 0, 1, kWhite, "Dial", true);
    auto needle = Arc(50, 50, 40, 180, 90, 10, kRed, "Needle");
    needle->m_bindEndAngle.variable =
        needle->AddVariable(ArithFromConstant(CUnitActOpteGeneral::kSubtract, 180, Scaled(Read(false), 180)));
    auto min = Label(2, 52, 40, 14, std::to_string(kDefaultMin), 0, P::kMinLabel);
    auto max = Label(58, 52, 40, 14, std::to_string(kDefaultMax), 2, P::kMaxLabel);
    return Group(Units(std::move(dial), std::move(needle), std::move(min), std::move(max)));
}

// 40: a round chart whose slice grows counter-clockwise from three o'clock
// with the word (a full turn at the maximum): the slice is drawn clockwise
// from the word's angle back to 0.
std::unique_ptr<CUnit> PieChart()
{
    auto back = Filled<CUnitPaintEllipse>(0, 0, 80, 80, kWhite, "Back");
    auto slice = Arc(40, 40, 20, 120, 0, 40, kBlue, "Bar");
    slice->m_bindStartAngle.variable = slice->AddVariable(Scaled(Read(false), 360));
    return Group(Units(std::move(back), std::move(slice)));
}

// 160: the ring the panel animates.
std::unique_ptr<CUnit> ProgressRing()
{
    auto ring = Placed<CUnitOrbitProgress>(0, 0, 48, 48, P::kRing);
    ring->m_crColor1 = kBlue;
    ring->m_crColor2 = kWhite;
    ring->m_crColor3 = kCyan;
    ring->m_crColor4 = kBlack;
    return ring;
}

// A slider key: its looks, and a WRITE of value +- step while the value is
// still inside the range.
std::unique_ptr<CUnit> SliderKey(int x, bool up)
{
    auto key = Placed<CUnitKey>(x, 0, 18, 24);
    const std::string sign = up ? ">" : "<";
    key->AddSubUnit(Group(Units(Filled<CUnitPaintRect>(x, 0, 18, 24, kWhite, "Body"), Label(x, 0, 18, 24, sign, 1))));
    key->AddSubUnit(Group(Units(Filled<CUnitPaintRect>(x, 0, 18, 24, kCyan, "Pressed"), Label(x, 0, 18, 24, sign, 1))));
    auto test = Placed<CUnitActOpteCompare>(0, 0, 30, 16, up ? P::kAtMax : P::kAtMin);
    test->m_operator = up ? CUnitActOpteCompare::kLess : CUnitActOpteCompare::kGreater;
    test->m_second = up ? kDefaultMax : kDefaultMin;
    test->m_bindOperand.variable = test->AddVariable(Read(false));
    auto write = Write(false);
    const auto op = up ? CUnitActOpteGeneral::kAdd : CUnitActOpteGeneral::kSubtract;
    write->m_valueBinding.variable = write->AddVariable(Arith(op, Read(false), kDefaultStep, up ? P::kUp : P::kDown));
    auto onlyInside = Placed<CUnitAlterIf>(x, 0, 18, 24);
    onlyInside->m_bindCondition.variable = onlyInside->AddVariable(std::move(test));
    onlyInside->AddAlternative(0, std::move(write));
    onlyInside->AddAlternative(0, std::make_unique<CUnitNop>());
    key->AddSubUnit(std::move(onlyInside));
    key->AddSubUnit(std::make_unique<CUnitNop>());
    return key;
}

// 57: a track with a knob at the word's place, and two keys that step it.
std::unique_ptr<CUnit> Slider()
{
    auto track = Filled<CUnitPaintRect>(20, 8, 100, 8, kWhite, "Back");
    auto knob = Filled<CUnitPaintRect>(60, 2, 10, 20, kBlue, "Knob");
    auto place = Arith(CUnitActOpteGeneral::kAdd, Scaled(Read(false), 100, track.get()), 20);
    BindProperty(place->m_bindSecond, track.get(), 0);
    knob->m_bindX.variable = knob->AddVariable(std::move(place));
    return Group(Units(SliderKey(0, false), std::move(track), std::move(knob), SliderKey(132, true)));
}

// The valve's look: a bow tie in the state colour under a stem and a handle.
std::unique_ptr<CUnit> ValveLook(uint32_t colour, std::string_view state)
{
    return Group(Units(Polygon({{0, 10}, {24, 20}, {48, 10}, {48, 31}, {24, 21}, {0, 31}}, colour, state),
                       Line(24, 20, 0, -14, kBlack, "Body", 2), Filled<CUnitPaintRect>(14, 2, 21, 5, kBlack, "Body")));
}

// 124: a key showing the bit (red closed, green open) that inverts it when
// touched; the "WriteChoice" IF leaves the writing out. The key is the
// template itself, so its looks stay apart until the compile turns them into
// pictures.
std::unique_ptr<CUnit> Valve()
{
    auto key = Placed<CUnitKey>(0, 0, 48, 32);
    key->AddSubUnit(BitSwitch(0, 0, ValveLook(kRed, "Off"), ValveLook(kGreen, "On")));
    key->AddSubUnit(ValveLook(kCyan, "Pressed"));
    auto write = Write(true);
    auto invert = Placed<CUnitActNot>(0, 0, 30, 16);
    invert->m_bindOperand.variable = invert->AddVariable(Read(true));
    write->m_valueBinding.variable = write->AddVariable(std::move(invert));
    auto choice = Placed<CUnitAlterIf>(0, 0, 48, 32, P::kWriteChoice);
    choice->AddAlternative(0, std::move(write));
    choice->AddAlternative(0, std::make_unique<CUnitNop>());
    key->AddSubUnit(std::move(choice));
    key->AddSubUnit(std::make_unique<CUnitNop>());
    return key;
}

// A process picture: the SWITCH of its state looks first, then the parts
// every state shares. The picture names the SWITCH's condition as its item
// "State", which keeps it one unit on the panel with its looks as pictures.
std::unique_ptr<CUnit> ProcessPicture(std::unique_ptr<CUnit> states, COwnerList<CUnit> shared)
{
    COwnerList<CUnit> members;
    members.push_back(std::move(states));
    for (auto& part : shared)
        members.push_back(std::move(part));
    auto picture = Group(std::move(members));
    const int item = picture->LinkItemToChild(-1, 1, 4);
    if (CUnitItem* state = picture->ItemAt(item))
        state->name = "State";
    return picture;
}

// 126: a pipe between two flanges, grey while the bit is off, blue with
// flow marks while on.
std::unique_ptr<CUnit> Pipe()
{
    auto still = Group(Units(Filled<CUnitPaintRect>(0, 4, 80, 12, kWhite, "Off"), Line(2, 6, 76, 0, kBlack, "Body")));
    COwnerList<CUnit> flowing;
    flowing.push_back(Filled<CUnitPaintRect>(0, 4, 80, 12, kBlue, "On"));
    for (int x : {14, 36, 58})
        flowing.push_back(Polygon({{x, 6}, {x + 8, 10}, {x, 14}}, kWhite, "Body", kWhite));
    return ProcessPicture(BitSwitch(0, 0, std::move(still), Group(std::move(flowing))),
                          Units(Filled<CUnitPaintRect>(0, 0, 4, 20, kBlack, "Body"),
                                Filled<CUnitPaintRect>(76, 0, 4, 20, kBlack, "Body")));
}

// The pump's look: a round body in the state colour around its hub.
std::unique_ptr<CUnit> PumpLook(uint32_t colour, std::string_view state)
{
    return Group(Units(Filled<CUnitPaintEllipse>(4, 4, 40, 40, colour, state),
                       Filled<CUnitPaintEllipse>(18, 18, 12, 12, kWhite, "Hub")));
}

// 127: running (green) or stopped (red) by the bit, with its outlet and foot.
std::unique_ptr<CUnit> Pump()
{
    return ProcessPicture(BitSwitch(0, 0, PumpLook(kRed, "Off"), PumpLook(kGreen, "On")),
                          Units(Filled<CUnitPaintRect>(36, 4, 12, 10, kBlack, "Body"),
                                Polygon({{10, 42}, {38, 42}, {46, 47}, {2, 47}}, kBlack, "Body")));
}

// The fan's look: a housing and four blades, turned by 45 degrees while it
// runs.
std::unique_ptr<CUnit> FanLook(uint32_t colour, std::string_view state, bool turned)
{
    COwnerList<CUnit> parts;
    parts.push_back(Filled<CUnitPaintEllipse>(0, 0, 48, 48, kWhite, "Back"));
    const double kPi = 3.14159265358979323846;
    for (int i = 0; i < 4; ++i) {
        const double a = (i * 90 + (turned ? 45 : 0)) * kPi / 180;
        auto at = [&](double r, double da) {
            return QPoint(24 + int(std::lround(r * std::cos(a + da))), 24 - int(std::lround(r * std::sin(a + da))));
        };
        parts.push_back(Polygon({at(4, 0), at(21, -0.35), at(21, 0.35)}, colour, state));
    }
    parts.push_back(Filled<CUnitPaintEllipse>(19, 19, 10, 10, kBlack, "Body"));
    return Group(std::move(parts));
}

// 128: blades turned by the bit, and the panel's rotate animation while it
// is on.
std::unique_ptr<CUnit> Fan()
{
    // Below the fan, where the editor shows its name.
    auto turn = Placed<CUnitActAnimalRotate>(0, 50, 30, 16);
    turn->m_bindOperand.variable = turn->AddVariable(Read(true));
    turn->m_mode = 1;
    turn->m_rangeStart = 0;
    turn->m_rangeEnd = 359;
    return ProcessPicture(BitSwitch(0, 0, FanLook(kBlack, "Off", false), FanLook(kGreen, "On", true)),
                          Units(std::move(turn)));
}

// 129: a base line with eleven ticks (longer at the ends and the middle)
// and the two end values.
std::unique_ptr<CUnit> Scale()
{
    COwnerList<CUnit> parts;
    parts.push_back(Line(0, 0, 120, 0, kBlack, "Ticks"));
    for (int i = 0; i <= 10; ++i)
        parts.push_back(Line(i * 12, 0, 0, i % 5 == 0 ? 10 : 6, kBlack, "Ticks"));
    parts.push_back(Label(0, 12, 40, 16, std::to_string(kDefaultMin), 0, P::kMinLabel));
    parts.push_back(Label(81, 12, 40, 16, std::to_string(kDefaultMax), 2, P::kMaxLabel));
    return Group(std::move(parts));
}

// A clock hand: a thick arc from the centre outwards, 6 degrees wide,
// centred on the angle 90 - x (x the hand's turn in degrees, clockwise from
// twelve o'clock) and drawn clockwise from 453 - x to 447 - x, so that no
// angle the panel gets is negative.
std::unique_ptr<CUnit> Hand(int length, int previewTurn, std::unique_ptr<CUnit> turn, uint32_t colour)
{
    // The hour hand turns up to 719 degrees (a 24-hour word): one more turn
    // keeps its angles positive.
    const int base = 453 + (length < 30 ? 360 : 0);
    const int centre = 450 - previewTurn;
    auto hand = Arc(50, 50, length / 2, centre + 3, centre - 3, length, colour, "Hands");
    CUnit* start = hand->AddVariable(ArithFromConstant(CUnitActOpteGeneral::kSubtract, base, std::move(turn)));
    hand->m_bindStartAngle.variable = start;
    auto end = Placed<CUnitActOpteGeneral>(0, 0, 30, 16);
    end->m_operator = CUnitActOpteGeneral::kSubtract;
    end->m_bindOperand.variable = start;
    end->m_second = 6;
    hand->m_bindEndAngle.variable = hand->AddVariable(std::move(end));
    return hand;
}

// 86: a dial with twelve marks and three hands following the words of the
// hour (0 .. 23), the minute and the second at three registers in a row.
std::unique_ptr<CUnit> AnalogClock()
{
    COwnerList<CUnit> parts;
    parts.push_back(Filled<CUnitPaintEllipse>(0, 0, 100, 100, kWhite, "Dial"));
    const double kPi = 3.14159265358979323846;
    for (int i = 0; i < 12; ++i) {
        const double a = i * 30 * kPi / 180;
        const int x0 = 50 + int(std::lround(40 * std::cos(a))), y0 = 50 - int(std::lround(40 * std::sin(a)));
        const int x1 = 50 + int(std::lround(47 * std::cos(a))), y1 = 50 - int(std::lround(47 * std::sin(a)));
        parts.push_back(Line(x0, y0, x1 - x0, y1 - y0, kBlack, "Ticks", 2));
    }
    // Hour: h * 30 + m / 2; minute: m * 6; second: s * 6.
    auto hourTurn = std::make_unique<CUnitActOpteGeneral>();
    hourTurn->m_operator = CUnitActOpteGeneral::kAdd;
    {
        auto h = Arith(CUnitActOpteGeneral::kMultiply, Read(false, kDefaultWord, "Hour"), 30);
        auto m = Arith(CUnitActOpteGeneral::kDivide, Read(false, kDefaultWord + 1, "Minute"), 2);
        hourTurn->m_bindOperand.variable = hourTurn->AddVariable(std::move(h));
        hourTurn->m_bindSecond.variable = hourTurn->AddVariable(std::move(m));
        hourTurn->m_width = 30, hourTurn->m_height = 16;
        hourTurn->CommitGeometry();
    }
    parts.push_back(Hand(26, 10 * 30 + 5, std::move(hourTurn), kBlack));
    parts.push_back(Hand(38, 10 * 6, Arith(CUnitActOpteGeneral::kMultiply, Read(false, kDefaultWord + 1, "Minute"), 6),
                         kBlack));
    parts.push_back(Hand(44, 30 * 6, Arith(CUnitActOpteGeneral::kMultiply, Read(false, kDefaultWord + 2, "Second"), 6),
                         kRed));
    return Group(std::move(parts));
}

// 131: eight lamps; lamp i is lit while the word equals i, so the lamps
// light in turn as the word counts.
std::unique_ptr<CUnit> MarqueeLamp()
{
    COwnerList<CUnit> lamps;
    for (int i = 0; i < 8; ++i) {
        const int x = i * 20;
        auto lit = Placed<CUnitActOpteCompare>(0, 0, 30, 16);
        lit->m_operator = CUnitActOpteCompare::kEqual;
        lit->m_second = i;
        lit->m_bindOperand.variable = lit->AddVariable(Read(false));
        lamps.push_back(BitSwitch(x, 0, Filled<CUnitPaintEllipse>(x, 0, 16, 16, kWhite, "Off"),
                                  Filled<CUnitPaintEllipse>(x, 0, 16, 16, kYellow, "On"), std::move(lit)));
    }
    return Group(std::move(lamps));
}

} // namespace

std::unique_ptr<CUnit> BuildGaugeTemplate(unsigned type)
{
    switch (type) {
    case 38: return Meter();
    case 39: return ProgressBar();
    case 40: return PieChart();
    case 57: return Slider();
    case 86: return AnalogClock();
    case 123: return BarGraph();
    case 124: return Valve();
    case 126: return Pipe();
    case 127: return Pump();
    case 128: return Fan();
    case 129: return Scale();
    case 131: return MarqueeLamp();
    case 160: return ProgressRing();
    default: return nullptr;
    }
}
