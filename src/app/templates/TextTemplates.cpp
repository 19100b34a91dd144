#include "app/templates/TemplateFamilies.h"

#include "inhouse/templates/TemplateParts.h"
#include "inhouse/templates/TextParts.h"
#include "model/UnitGroup.h"
#include "model/UnitNop.h"
#include "units/actions/UnitActInput.h"
#include "units/actions/UnitActInputdata.h"
#include "units/actions/UnitActPassword.h"
#include "units/actions/UnitActRange.h"
#include "units/actions/UnitActRtc.h"
#include "units/data/UnitAlterIf.h"
#include "units/data/UnitAlterSwitch.h"
#include "units/data/UnitArray.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitText.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitVarWrite.h"
#include "units/shapes/UnitPaintRect.h"

#include <string>

// The text templates: texts, displays and inputs of values and strings, made
// of the program's own units (see inhouse/templates/TextParts.h for their
// shapes and the names the plug-ins look for). Every default address is in
// the panel's own memory, which every panel model has: word registers from
// 300 (clear of the registers the panel itself fills) and bit 300.

namespace {

using namespace TextParts;

// Colours every panel shows exactly (COLORREF 0x00BBGGRR), so a template
// reads back from its file unchanged on every panel model.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kRed = 0x0000FF;

// Default addresses in the panel's own memory.
constexpr uint32_t kNumberWord = 300;
constexpr uint32_t kBlockWord = 310;
constexpr uint32_t kStringWord = 320;
constexpr int kStringWords = 8; // 16 characters
constexpr uint32_t kPasswordWord = 330;
constexpr int kPasswordWords = 4;
constexpr uint32_t kValueTextWord = 340;
constexpr uint32_t kMessageWord = 341;
constexpr uint32_t kOptionWord = 342;
constexpr uint32_t kClockWord = 350;
constexpr uint32_t kTextBit = 300;

template <typename T> std::unique_ptr<T> Placed(int x, int y, int width, int height)
{
    auto unit = std::make_unique<T>();
    unit->m_x = x, unit->m_y = y, unit->m_width = width, unit->m_height = height;
    unit->CommitGeometry();
    return unit;
}

template <typename T> std::unique_ptr<T> Named(std::unique_ptr<T> unit, const char* name)
{
    unit->m_name = name;
    return unit;
}

// A variable of the panel's own memory: a word (PSW), a block of words (the
// block form of PSW) or a bit (PSB).
template <typename V> std::unique_ptr<V> PanelVariable(uint8_t kind, uint8_t object, uint8_t type, uint32_t number,
                                                      int count, const char* name)
{
    auto var = std::make_unique<V>();
    SetPanelAddress(*var, kind, object, type, number, count);
    var->m_name = name;
    return var;
}

template <typename V = CUnitVarRead> std::unique_ptr<V> PanelWord(uint32_t reg, const char* name)
{
    return PanelVariable<V>(VAR_KIND_REG, 1, TYPE_WORD, reg, 1, name);
}

template <typename V = CUnitVarRead> std::unique_ptr<V> PanelWords(uint32_t reg, int count, const char* name)
{
    return PanelVariable<V>(VAR_KIND_REGS, 2, TYPE_REGS, reg, count, name);
}

std::unique_ptr<CUnitVarRead> PanelBit(uint32_t bit, const char* name)
{
    return PanelVariable<CUnitVarRead>(VAR_KIND_BIT, 0, TYPE_BIT, bit, 1, name);
}

// A text of the template: colours set here, not taken from the palette of
// the panel the library is built on.
std::unique_ptr<CUnitText> Text(int width, int height, uint32_t textColor, uint32_t backColor, bool transparent)
{
    auto text = Placed<CUnitText>(0, 0, width, height);
    text->m_textColor = textColor;
    text->m_backColor = backColor;
    text->m_transparent = transparent ? 1 : 0;
    text->m_hAlign = 1;
    text->m_vAlign = 1;
    return text;
}

std::unique_ptr<CUnitText> StaticText(const std::string& value, int width, int height, const char* name)
{
    auto text = Text(width, height, kBlack, kWhite, true);
    text->m_kind = CUnitText::KindText;
    text->m_text = value;
    text->m_textWidth = int32_t(value.size());
    text->m_name = name;
    return text;
}

// A display of a variable: `var` goes into the text's variables and its
// value is bound to it.
std::unique_ptr<CUnitText> Display(std::unique_ptr<CUnitVar> var, int32_t kind, int32_t digits, int width, int height,
                                   const char* name)
{
    auto text = Text(width, height, kBlack, kWhite, false);
    text->m_kind = kind;
    text->m_format = 0;
    text->m_textWidth = digits;
    text->m_decimals = 0;
    text->m_text.clear(); // the value comes from the variable
    text->m_intValue = 0;
    text->m_bindValue.variable = text->AddVariable(std::move(var));
    text->m_name = name;
    return text;
}

std::unique_ptr<CUnitText> NumberDisplay(uint32_t reg, int width, int height, const char* name, const char* varName)
{
    return Display(PanelWord(reg, varName), CUnitText::KindNumber, 5, width, height, name);
}

std::unique_ptr<CUnitText> StringDisplay(uint32_t reg, int words, int width, int height, const char* name,
                                         const char* varName)
{
    auto text = Display(PanelWords(reg, words, varName), CUnitText::KindText, words * 2, width, height, name);
    text->m_hAlign = 0;
    return text;
}

// A look of a display: the display inside a frame, one group, which the
// compile turns into a picture of the frame with the display over it.
std::unique_ptr<CUnit> Framed(std::unique_ptr<CUnitText> display)
{
    const int width = display->m_width, height = display->m_height;
    auto frame = Placed<CUnitPaintRect>(0, 0, width, height);
    frame->m_crLineColor = kBlack;
    frame->m_nLineWidth = 1;
    frame->m_bFillOn = 0;
    display->m_x = 1, display->m_y = 1, display->m_width = width - 2, display->m_height = height - 2;
    display->CommitGeometry();
    auto group = Placed<CUnitGroup>(0, 0, width, height);
    group->AddSubUnit(std::move(frame));
    group->AddSubUnit(std::move(display));
    return group;
}

// The pressed look of an input: its display in the pressed colours.
void PressedColours(CUnitText& text)
{
    text.m_textColor = kWhite;
    text.m_backColor = kBlue;
}

// A key (touch area) over `display`: the display, its pressed look and two
// further units the key runs; `framed`: each look in its frame.
std::unique_ptr<CUnitKey> InputKey(std::unique_ptr<CUnitText> display, std::unique_ptr<CUnitText> pressed,
                                   std::unique_ptr<CUnit> first, std::unique_ptr<CUnit> second, bool framed = false)
{
    auto key = Named(Placed<CUnitKey>(0, 0, display->m_width, display->m_height), kKey);
    key->m_touchArea = 1;
    key->m_keyCode = 0;
    PressedColours(*pressed);
    for (std::unique_ptr<CUnitText>* look : {&display, &pressed})
        key->AddSubUnit(framed ? Framed(std::move(*look)) : std::unique_ptr<CUnit>(std::move(*look)));
    key->AddSubUnit(std::move(first));
    key->AddSubUnit(std::move(second));
    return key;
}

// The range check that takes an entry: the variable that receives it is its
// value (a READ, whose value stays the panel's at compile time), the limits
// are its bounds.
std::unique_ptr<CUnitActRange> EntryLimits(std::unique_ptr<CUnitVar> target, int32_t lower, int32_t upper)
{
    auto range = Named(Placed<CUnitActRange>(0, 0, 40, 16), kLimits);
    range->m_format = 0;
    range->m_lowerCheck = 1;
    range->m_upperCheck = 1;
    range->m_lower = lower;
    range->m_upper = upper;
    range->m_bindOperand.variable = range->AddVariable(std::move(target));
    return range;
}

// The input action of a string: its operand is the variable that receives
// the entry; `mode` says how the panel takes it.
std::unique_ptr<CUnitActInput> StringInputAction(std::unique_ptr<CUnitVar> target, int32_t mode)
{
    auto input = Named(Placed<CUnitActInput>(0, 0, 40, 16), kInput);
    input->m_operand = mode;
    input->m_bindOperand.variable = input->AddVariable(std::move(target));
    return input;
}

// ---- the types -------------------------------------------------------------------

std::unique_ptr<CUnit> NumericDisplay() { return NumberDisplay(kNumberWord, 80, 24, kDisplay, kValue); }

// The text colour follows a colour array: the warning colour outside the
// limits (index 0), the normal colour inside (index 1).
std::unique_ptr<CUnit> WarningDisplay()
{
    auto display = NumberDisplay(kNumberWord, 80, 24, kDisplay, kValue);
    auto colours = Named(Placed<CUnitArray>(0, 0, 40, 16), kColors);
    colours->Resize(2, CUnitArrayBase::KindColor);
    colours->SetElement(0, &kRed);
    colours->SetElement(1, &kBlack);
    auto range = Named(Placed<CUnitActRange>(0, 0, 40, 16), kLimits);
    range->m_lower = 0;
    range->m_upper = 100;
    range->m_bindOperand.variable = range->AddVariable(PanelWord(kNumberWord, kLimitValue));
    colours->m_indexBinding.variable = colours->AddVariable(std::move(range));
    display->m_bindTextColor.variable = display->AddVariable(std::move(colours));
    return display;
}

std::unique_ptr<CUnit> DataBlockDisplay()
{
    constexpr int kWords = 4, kRowHeight = 24, kWidth = 80;
    auto block = Named(Placed<CUnitGroup>(0, 0, kWidth, kWords * kRowHeight), kBlock);
    for (int i = 0; i < kWords; ++i) {
        auto row = NumberDisplay(kBlockWord + uint32_t(i), kWidth, kRowHeight, kDisplay, kValue);
        row->m_y = i * kRowHeight;
        row->CommitGeometry();
        block->AddSubUnit(std::move(row));
    }
    return block;
}

std::unique_ptr<CUnit> AsciiDisplay() { return StringDisplay(kStringWord, kStringWords, 140, 24, kDisplay, kValue); }

std::unique_ptr<CUnit> StaticTextTemplate() { return StaticText("Text", 60, 24, kDisplay); }

// Two texts by a bit: the first while the bit is on, the second while off.
std::unique_ptr<CUnit> BitText()
{
    auto texts = Named(Placed<CUnitAlterIf>(0, 0, 60, 24), kTexts);
    texts->m_bindCondition.variable = texts->AddVariable(PanelBit(kTextBit, kCondition));
    texts->AddAlternative(0, StaticText("ON", 60, 24, kDisplay));
    texts->AddAlternative(0, StaticText("OFF", 60, 24, kDisplay));
    return texts;
}

// One text per value of a word, from 0 up.
std::unique_ptr<CUnit> ValueTexts(uint32_t reg, const char* prefix, int count, int width)
{
    auto texts = Named(Placed<CUnitAlterSwitch>(0, 0, width, 24), kTexts);
    texts->m_bindCondition.variable = texts->AddVariable(PanelWord(reg, kCondition));
    for (int i = 0; i < count; ++i) {
        auto text = StaticText(prefix + std::to_string(i), width, 24, kDisplay);
        text->m_transparent = 0;
        texts->AddAlternative(0, std::move(text));
    }
    return texts;
}

// A key per text; pressing one writes its value into the word.
std::unique_ptr<CUnit> OptionList()
{
    constexpr int kCount = 3, kRowHeight = 24, kWidth = 100;
    auto options = Named(Placed<CUnitGroup>(0, 0, kWidth, kCount * kRowHeight), kOptions);
    for (int i = 0; i < kCount; ++i) {
        auto text = StaticText("Option " + std::to_string(i), kWidth, kRowHeight, kDisplay);
        text->m_transparent = 0;
        auto pressed = StaticText(text->m_text, kWidth, kRowHeight, kPressed);
        pressed->m_transparent = 0;
        auto write = PanelWord<CUnitVarWrite>(kOptionWord, kOptionValue);
        write->m_valueText = std::to_string(i);
        auto key = InputKey(std::move(text), std::move(pressed), std::move(write), std::make_unique<CUnitNop>());
        key->TrackMove(nullptr, QPoint(0, 0), QPoint(0, i * kRowHeight));
        key->CommitGeometry();
        options->AddSubUnit(std::move(key));
    }
    return options;
}

// A number entered on the panel: how (the data input's format and digits)
// and where to, within the limits.
std::unique_ptr<CUnit> NumericInput(int32_t mode)
{
    auto display = NumberDisplay(kNumberWord, 80, 24, kDisplay, kValue);
    auto pressed = NumberDisplay(kNumberWord, 80, 24, kPressed, kPressedValue);
    auto input = Named(Placed<CUnitActInputdata>(0, 0, 40, 16), kInput);
    input->m_mode = mode;
    input->m_choice = 0;
    input->m_number1 = display->m_textWidth;
    input->m_number2 = display->m_decimals;
    auto limits = EntryLimits(PanelWord(kNumberWord, kTarget), 0, 32767);
    return InputKey(std::move(display), std::move(pressed), std::move(input), std::move(limits), true);
}

// A string entered on the panel; `mode` tells the panel's keyboard.
std::unique_ptr<CUnit> StringInput(int32_t mode)
{
    auto display = StringDisplay(kStringWord, kStringWords, 140, 24, kDisplay, kValue);
    auto pressed = StringDisplay(kStringWord, kStringWords, 140, 24, kPressed, kPressedValue);
    auto input = StringInputAction(PanelWords(kStringWord, kStringWords, kTarget), mode);
    return InputKey(std::move(display), std::move(pressed), std::move(input), std::make_unique<CUnitNop>());
}

// A password entered on the panel, shown as asterisks, after the user level
// it asks for.
std::unique_ptr<CUnit> PasswordInput()
{
    auto display = StringDisplay(kPasswordWord, kPasswordWords, 100, 24, kDisplay, kValue);
    auto pressed = StringDisplay(kPasswordWord, kPasswordWords, 100, 24, kPressed, kPressedValue);
    display->m_displayMode = pressed->m_displayMode = CUnitText::ModePassword;
    auto level = Named(Placed<CUnitActPassword>(0, 0, 40, 16), kLevel);
    level->m_operand = 1;
    auto input = StringInputAction(PanelWords(kPasswordWord, kPasswordWords, kTarget), 0);
    return InputKey(std::move(display), std::move(pressed), std::move(level), std::move(input));
}

// The panel's clock in a date and time layout.
std::unique_ptr<CUnitText> ClockDisplay(int32_t timeFormat, int width, const char* name, const char* varName)
{
    auto text = Display(PanelWord(kClockWord, varName), CUnitText::KindText, 19, width, 24, name);
    text->m_displayMode = CUnitText::ModeDateTime;
    text->m_timeFormat = timeFormat;
    text->m_leadingZeros = 1;
    return text;
}

// The clock in its frame, shown by a key that answers no panel key and no
// touch: the frame is the display's picture on the panel.
std::unique_ptr<CUnit> TimeDisplay()
{
    auto shown = Framed(ClockDisplay(0, 80, kDisplay, kValue)); // hour to second
    auto holder = Placed<CUnitKey>(0, 0, shown->m_width, shown->m_height);
    holder->m_touchArea = 0;
    holder->m_keyCode = 255;
    holder->AddSubUnit(std::move(shown));
    for (int i = 0; i < 3; ++i)
        holder->AddSubUnit(std::make_unique<CUnitNop>());
    return holder;
}

std::unique_ptr<CUnit> ClockSetting()
{
    constexpr int32_t kFormat = 5, kWidth = 160;
    auto rtc = Named(Placed<CUnitActRtc>(0, 0, 40, 16), kClock);
    rtc->m_selection = 0;
    rtc->m_operand = 0;
    return InputKey(ClockDisplay(kFormat, kWidth, kDisplay, kValue), ClockDisplay(kFormat, kWidth, kPressed, kPressedValue),
                    std::move(rtc), std::make_unique<CUnitNop>());
}

} // namespace

std::unique_ptr<CUnit> BuildTextTemplate(unsigned type)
{
    switch (type) {
    case 10: return ValueTexts(kMessageWord, "Message ", 3, 160);
    case 16: return OptionList();
    case 26: return PasswordInput();
    case 69: return ClockDisplay(5, 160, kDisplay, kValue);  // year to second
    case 70: return ClockSetting();
    case 93: return TimeDisplay();
    case 102: return DataBlockDisplay();
    case 103: return StringInput(2);
    case 108: return NumericInput(0);
    case 112: return StaticTextTemplate();
    case 113: return BitText();
    case 114: return ValueTexts(kValueTextWord, "Text ", 3, 60);
    case 116: return NumericDisplay();
    case 117: return WarningDisplay();
    case 118: return AsciiDisplay();
    case 119: return NumericInput(1);
    case 121: return StringInput(0);
    case 122: return StringInput(1);
    default: return nullptr;
    }
}
