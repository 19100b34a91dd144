#pragma once

// The named parts of the text templates (texts, displays and inputs of
// values and strings): the builders of app/templates/TextTemplates.cpp name
// them, the plug-ins of TextPlugins.cpp find them by name.
//
// Shapes:
// - a display is a text unit ("Display") whose value is bound to a READ
//   variable ("Value") in its variables; a warning display binds its text
//   colour to a colour array ("Colors": the warning colour, then the normal
//   one) indexed by a range check ("Limits") of a second READ ("LimitValue");
// - a data block display is a group ("Block") of such displays, one per word;
// - a static text is a text unit ("Display") without a value;
// - a text by a bit or by a value is an IF or SWITCH ("Texts") over a READ
//   ("Condition") whose alternatives are static texts;
// - an option list is a group ("Options") of keys, one per text, each
//   writing its value ("OptionValue", a WRITE) into a word;
// - a time display is the display in a frame (a group), shown by a key that
//   answers no touch and no panel key;
// - an input is a key ("Key"): the display, its pressed look ("Pressed",
//   reading "PressedValue"), each in a frame for a number input, the input action ("Input") and the action that
//   takes the entry: a range check ("Limits") of the variable that receives
//   it ("Target", a READ of the address shown), or a NOP; a string input's
//   action has that variable as its operand; a password input asks for a
//   user level ("Level") first; a clock setting runs the clock action
//   ("Clock").
namespace TextParts {

inline constexpr const char* kDisplay = "Display";
inline constexpr const char* kValue = "Value";
inline constexpr const char* kPressed = "Pressed";
inline constexpr const char* kPressedValue = "PressedValue";
inline constexpr const char* kKey = "Key";
inline constexpr const char* kInput = "Input";
inline constexpr const char* kTarget = "Target";
inline constexpr const char* kLimits = "Limits";
inline constexpr const char* kLimitValue = "LimitValue";
inline constexpr const char* kColors = "Colors";
inline constexpr const char* kLevel = "Level";
inline constexpr const char* kClock = "Clock";
inline constexpr const char* kTexts = "Texts";
inline constexpr const char* kCondition = "Condition";
inline constexpr const char* kOptions = "Options";
inline constexpr const char* kOptionValue = "OptionValue";
inline constexpr const char* kBlock = "Block";

// Limits of what the dialogs let a user set.
inline constexpr int kMaxTexts = 32;       // texts of a text by value or an option list
inline constexpr int kMaxBlockWords = 16;  // words of a data block display

} // namespace TextParts
