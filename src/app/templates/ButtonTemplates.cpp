#include "app/templates/TemplateFamilies.h"

#include "inhouse/templates/ButtonParts.h"
#include "model/Unit.h"
#include "model/UnitGroup.h"
#include "model/UnitNop.h"
#include "units/actions/UnitActBeep.h"
#include "units/actions/UnitActCall.h"
#include "units/actions/UnitActInputchar.h"
#include "units/actions/UnitActJump.h"
#include "units/actions/UnitActLcd.h"
#include "units/actions/UnitActOpenpassword.h"
#include "units/actions/UnitActOpteCompare.h"
#include "units/actions/UnitActOpteGeneral.h"
#include "units/actions/UnitActRange.h"
#include "units/actions/UnitActWindow.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitAlterSwitch.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitText.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitVarWrite.h"
#include "units/data/UnitWindow.h"
#include "units/shapes/UnitPaintEllipse.h"
#include "units/shapes/UnitPaintRect.h"

#include <array>

using namespace ButtonParts;

namespace {

// Default addresses: the panel's own bits and word registers, which every
// panel model has (clear of the registers the system fills).
constexpr uint32_t kBit = 1000;
constexpr uint32_t kWord = 1000;
constexpr uint32_t kWindowWord = 1001;

// Colours (0x00BBGGRR): only full and empty components, which every panel
// shows as they are (a template placed on a panel must not change colour).
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kCyan = 0xFFFF00;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kRed = 0x0000FF;
constexpr std::array<uint32_t, 8> kStateColors = {0xFFFFFF, 0x00FF00, 0x00FFFF, 0x0000FF,
                                                  0xFF0000, 0xFF00FF, 0xFFFF00, 0x000000};

constexpr int kKeyWidth = 80, kKeyHeight = 40;

template <typename T> std::unique_ptr<T> Placed(int x, int y, int width, int height)
{
    auto unit = std::make_unique<T>();
    unit->m_x = x, unit->m_y = y, unit->m_width = width, unit->m_height = height;
    unit->CommitGeometry();
    return unit;
}

template <typename T> std::unique_ptr<T> Named(std::unique_ptr<T> unit, std::string_view name)
{
    unit->m_name = name;
    return unit;
}

template <typename Shape> std::unique_ptr<Shape> Filled(int x, int y, int width, int height, uint32_t color)
{
    auto shape = Placed<Shape>(x, y, width, height);
    shape->m_crLineColor = kBlack;
    shape->m_nLineWidth = 1;
    shape->m_bFillOn = 1;
    shape->m_nFillStyle = FillSolid;
    shape->m_crFill = color;
    return shape;
}

std::unique_ptr<CUnitText> Text(int x, int y, int width, int height, const std::string& text)
{
    auto label = Placed<CUnitText>(x, y, width, height);
    label->m_kind = CUnitText::KindText;
    label->m_text = text;
    label->m_textColor = kBlack;
    label->m_backColor = kWhite;
    label->m_transparent = 1;
    label->m_hAlign = 1;
    label->m_vAlign = 1;
    return label;
}

// A look: a filled rectangle (or ellipse) named `look`, with a text named
// `textName` over it when `text` is given.
template <typename Shape = CUnitPaintRect>
std::unique_ptr<CUnit> Look(const std::string& look, uint32_t color, int width, int height,
                            const std::string& textName = {}, const std::string& text = {})
{
    auto shape = Named(Filled<Shape>(0, 0, width, height, color), look);
    if (textName.empty())
        return shape;
    auto group = Placed<CUnitGroup>(0, 0, width, height);
    group->AddSubUnit(std::move(shape));
    group->AddSubUnit(Named(Text(2, 2, width - 4, height - 4, text), textName));
    return group;
}

// A SWITCH over `var` with one alternative per look.
std::unique_ptr<CUnit> Switch(std::unique_ptr<CUnit> var, COwnerList<CUnit> looks)
{
    auto unit = Placed<CUnitAlterSwitch>(0, 0, 10, 10);
    unit->m_bindCondition.variable = unit->AddVariable(std::move(var));
    for (auto& look : looks)
        unit->AddAlternative(0, std::move(look));
    unit->m_isClosed = 1;
    return unit;
}

// An IF over the bit (or test) `condition`: `whenOn` while it holds,
// `whenOff` while it does not. Two-state looks are IFs, whose branches the
// compile turns into pictures.
std::unique_ptr<CUnit> If(std::unique_ptr<CUnit> condition, std::unique_ptr<CUnit> whenOn, std::unique_ptr<CUnit> whenOff)
{
    auto unit = Placed<CUnitAlterIf>(0, 0, 10, 10);
    unit->m_bindCondition.variable = unit->AddVariable(std::move(condition));
    unit->AddAlternative(0, std::move(whenOn));
    unit->AddAlternative(0, std::move(whenOff));
    return unit;
}

// A key of the given looks and the units it runs when pressed and released.
std::unique_ptr<CUnitKey> Key(int width, int height, std::unique_ptr<CUnit> released, std::unique_ptr<CUnit> pressed,
                              std::unique_ptr<CUnit> press = nullptr, std::unique_ptr<CUnit> release = nullptr)
{
    auto key = Placed<CUnitKey>(0, 0, width, height);
    key->AddSubUnit(std::move(released));
    key->AddSubUnit(std::move(pressed));
    for (std::unique_ptr<CUnit>* runs : {&press, &release})
        key->AddSubUnit(*runs ? std::move(*runs) : std::unique_ptr<CUnit>(std::make_unique<CUnitNop>()));
    return key;
}

// A key with a released and a pressed look showing `label`, running `press`
// (named kPress unless it has a name).
std::unique_ptr<CUnitKey> LabelledKey(const std::string& label, std::unique_ptr<CUnit> press, int width = kKeyWidth,
                                      int height = kKeyHeight, const std::string& labelName = kLabel)
{
    if (press && press->m_name.empty())
        press->m_name = kPress;
    return Key(width, height, Look(kReleased, kWhite, width, height, labelName, label),
               Look(kPressed, kCyan, width, height, labelName, label), std::move(press));
}

template <typename Action> std::unique_ptr<Action> ActionAt(int x, int y)
{
    return Placed<Action>(x, y, 30, 16);
}

// ---- lamps -------------------------------------------------------------------------

// The looks of a lamp, off and on: a labelled rectangle, or a round lamp
// with a highlight. Each look is a group of two, so that it stays one piece
// (a state picture) when the screen is compiled.
std::pair<std::unique_ptr<CUnit>, std::unique_ptr<CUnit>> LampLooks(int width, int height, bool labelled,
                                                                    const std::string& off = "OFF",
                                                                    const std::string& on = "ON")
{
    if (labelled)
        return {Look(kOff, kRed, width, height, kOffText, off), Look(kOn, kGreen, width, height, kOnText, on)};
    auto roundLamp = [&](const char* name, uint32_t color) {
        auto group = Placed<CUnitGroup>(0, 0, width, height);
        group->AddSubUnit(Named(Filled<CUnitPaintEllipse>(0, 0, width, height, color), name));
        auto shine = Filled<CUnitPaintEllipse>(width / 4, height / 4, width / 4, height / 4, kWhite);
        shine->m_crLineColor = kWhite;
        group->AddSubUnit(std::move(shine));
        return group;
    };
    return {roundLamp(kOff, kRed), roundLamp(kOn, kGreen)};
}

// A lamp over the bit READ `bit`: the on look while it is set.
std::unique_ptr<CUnit> Lamp(std::unique_ptr<CUnit> bit, int width, int height, bool labelled,
                            const std::string& off = "OFF", const std::string& on = "ON")
{
    auto [offLook, onLook] = LampLooks(width, height, labelled, off, on);
    return If(std::move(bit), std::move(onLook), std::move(offLook));
}

std::unique_ptr<CUnit> BitLamp()
{
    return Lamp(Named(PanelBitRead(kBit), kAddress), 40, 40, false);
}

COwnerList<CUnit> StateLooks(int states, int width, int height)
{
    COwnerList<CUnit> looks;
    for (int i = 0; i < states; ++i)
        looks.push_back(Look(State(i), kStateColors[size_t(i) % kStateColors.size()], width, height, StateText(i),
                             "State " + std::to_string(i)));
    return looks;
}

// ---- keys on a bit -----------------------------------------------------------------

// A key on the bit whose looks are a lamp of `lampLabel`s over the bit it
// reads (every READ of the lamp named kLamp).
std::unique_ptr<CUnit> LampKey(int mode, const std::string& off, const std::string& on)
{
    auto lamp = [&] { return Lamp(Named(PanelBitRead(kBit), kLamp), kKeyWidth, kKeyHeight, true, off, on); };
    auto key = Key(kKeyWidth, kKeyHeight, lamp(), lamp());
    auto address = PanelBitRead(kBit);
    SetBitKeyActions(*key, mode, static_cast<CUnitVar&>(*address));
    return key;
}

std::unique_ptr<CUnit> BitButton()
{
    auto key = LabelledKey("Bit", nullptr);
    auto address = PanelBitRead(kBit);
    SetBitKeyActions(*key, kSetOn, static_cast<CUnitVar&>(*address));
    return key;
}

// ---- keys on a word ----------------------------------------------------------------

// Steps the word through `states` states: a SWITCH over the word whose
// alternative i writes i + 1 (the last one 0). Each look is an IF: while the
// word is 0 its last branch, the first state's look; otherwise a SWITCH of
// every state's look.
std::unique_ptr<CUnit> SelectorSwitch()
{
    constexpr int kStates = 3;
    auto looks = [&] {
        auto turned = Placed<CUnitActOpteCompare>(0, 0, 30, 16);
        turned->m_operator = CUnitActOpteCompare::kNotEqual;
        turned->m_second = 0;
        turned->m_bindOperand.variable = turned->AddVariable(Named(PanelWordRead(kWord), kAddressCopy));
        COwnerList<CUnit> states = StateLooks(kStates, kKeyWidth, kKeyHeight);
        std::unique_ptr<CUnit> first = std::move(StateLooks(1, kKeyWidth, kKeyHeight).front());
        return If(std::move(turned), Switch(Named(PanelWordRead(kWord), kAddressCopy), std::move(states)),
                  std::move(first));
    };
    COwnerList<CUnit> writes;
    for (int i = 0; i < kStates; ++i) {
        auto write = Named(PanelWordWrite(kWord, std::to_string((i + 1) % kStates)), i == 0 ? kAddress : kAddressCopy);
        write->m_width = 30, write->m_height = 16;
        write->CommitGeometry();
        writes.push_back(std::move(write));
    }
    auto step = Switch(Named(PanelWordRead(kWord), kAddressCopy), std::move(writes));
    return Key(kKeyWidth, kKeyHeight, looks(), looks(), std::move(step));
}

std::unique_ptr<CUnit> SetData()
{
    return LabelledKey("Set", Named(PanelWordWrite(kWord, "100"), kAddress));
}

// Adds the step to the word and writes the sum while it stays within the
// limits: IF (Range (Step)) then WRITE (Step).
std::unique_ptr<CUnit> StepButton()
{
    auto sum = [] {
        auto add = Named(ActionAt<CUnitActOpteGeneral>(0, 0), kStep);
        add->m_operator = CUnitActOpteGeneral::kAdd;
        add->m_second = 1;
        add->m_bindOperand.variable = add->AddVariable(Named(PanelWordRead(kWord), kAddressCopy));
        return add;
    };
    auto range = Named(ActionAt<CUnitActRange>(0, 0), kRange);
    range->m_upper = 100;
    range->m_lower = 0;
    range->m_bindOperand.variable = range->AddVariable(sum());
    auto write = Named(PanelWordWrite(kWord, "0"), kAddress);
    write->m_x = 0, write->m_y = 0, write->m_width = 30, write->m_height = 16;
    write->CommitGeometry();
    auto& writeVar = static_cast<CUnitVarWrite&>(*write);
    writeVar.m_valueBinding.variable = write->AddVariable(sum());
    auto check = Placed<CUnitAlterIf>(0, 0, 30, 16);
    check->m_bindCondition.variable = check->AddVariable(std::move(range));
    check->AddAlternative(0, std::move(write));
    check->AddAlternative(0, std::make_unique<CUnitNop>());
    return LabelledKey("+1", std::move(check));
}

// ---- keys with an action -----------------------------------------------------------

// A labelled key running one `Action` on `operand` (a window key opens its
// window: the action's mode 0, its default).
template <typename Action> std::unique_ptr<CUnit> ActionKey(const std::string& label, int32_t operand)
{
    auto action = ActionAt<Action>(0, 0);
    action->m_operand = operand;
    return LabelledKey(label, std::move(action));
}

// The window frame in a group, whose dialog is the template's (the frame's
// own sheet edits only its placement).
std::unique_ptr<CUnit> IndirectWindow()
{
    auto frame = Placed<CUnitWindow>(0, 0, 160, 100);
    frame->m_bindWindowNumber.variable = frame->AddVariable(Named(PanelWordRead(kWindowWord), kAddress));
    auto group = Placed<CUnitGroup>(0, 0, 160, 100);
    group->AddSubUnit(std::move(frame));
    return group;
}

// A key that sends one key code to the panel's input. The keys of a keypad
// name their parts apart from a function key's, so that the dialog's label
// and code never reach them.
std::unique_ptr<CUnitKey> InputKey(const std::string& label, int code, int width, int height, bool ofKeypad)
{
    auto input = Placed<CUnitActInputchar>(0, 0, 30, 16);
    input->m_value = code;
    if (ofKeypad)
        input->m_name = kKeypadInput;
    return LabelledKey(label, std::move(input), width, height, ofKeypad ? kKeypadLabel : kLabel);
}

std::unique_ptr<CUnit> FunctionKey() { return InputKey("Enter", 13, kKeyWidth, kKeyHeight, false); }

// Digits, sign, point, back space, enter and escape in four rows of four.
std::unique_ptr<CUnit> Keypad()
{
    struct SKey
    {
        const char* label;
        int code;
    };
    static constexpr std::array<SKey, 16> kKeys = {{
        {"7", '7'}, {"8", '8'}, {"9", '9'}, {"Esc", 27},
        {"4", '4'}, {"5", '5'}, {"6", '6'}, {"BS", 8},
        {"1", '1'}, {"2", '2'}, {"3", '3'}, {"-", '-'},
        {"0", '0'}, {".", '.'}, {"Ent", 13}, {"+", '+'},
    }};
    constexpr int kWidth = 40, kHeight = 32, kGap = 2;
    auto pad = Placed<CUnitGroup>(0, 0, 4 * kWidth + 3 * kGap, 4 * kHeight + 3 * kGap);
    for (size_t i = 0; i < kKeys.size(); ++i) {
        auto key = InputKey(kKeys[i].label, kKeys[i].code, kWidth, kHeight, true);
        const int x = int(i % 4) * (kWidth + kGap), y = int(i / 4) * (kHeight + kGap);
        key->TrackMove(nullptr, QPoint(0, 0), QPoint(x, y));
        key->CommitGeometry();
        pad->AddSubUnit(std::move(key));
    }
    return pad;
}

} // namespace

std::unique_ptr<CUnit> BuildButtonTemplate(unsigned type)
{
    switch (type) {
    case 110: return BitLamp();
    case 111: return LampKey(kToggle, "OFF", "ON");
    case 105: return BitButton();
    case 98: return LampKey(kToggle, "0", "1");
    case 97: return SelectorSwitch();
    case 130: return ActionKey<CUnitActJump>("Screen 1", 1);
    case 109: return ActionKey<CUnitActWindow>("Window", 1);
    case 12: return ActionKey<CUnitActCall>("Call", 1);
    case 66: return IndirectWindow();
    case 107: return SetData();
    case 85: return StepButton();
    case 60: return ActionKey<CUnitActBeep>("Buzzer", 0);
    case 61: return ActionKey<CUnitActLcd>("LCD", 0);
    case 104: return FunctionKey();
    case 13: return Keypad();
    case 59: return ActionKey<CUnitActOpenpassword>("Login", 0);
    default: return nullptr;
    }
}
