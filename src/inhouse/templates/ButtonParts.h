#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CUnit;
class CUnitKey;
class CUnitVar;

// The named parts of the button templates (lamps, keys, switches, jump and
// window buttons), shared by the template library's builder and the
// plug-ins' dialog. A name may stand on several parts; the dialog writes a
// value into every part of its name.
namespace ButtonParts {

// The variable the address page edits (a READ for lamps and window frames, a
// WRITE for keys).
inline constexpr const char* kAddress = "Address";
// Further variables on the address of kAddress, kept equal to it.
inline constexpr const char* kAddressCopy = "AddressCopy";
// The READ a lamp button or a toggle switch shows (every part of the name
// follows the first one).
inline constexpr const char* kLamp = "Lamp";
// Looks (filled shapes whose fill colour the dialog edits).
inline constexpr const char* kReleased = "Released";
inline constexpr const char* kPressed = "Pressed";
inline constexpr const char* kOff = "Off";
inline constexpr const char* kOn = "On";
// The caption text of a key (every look of it carries one), and the texts
// of a lamp's looks.
inline constexpr const char* kLabel = "Label";
inline constexpr const char* kOffText = "OffText";
inline constexpr const char* kOnText = "OnText";
// The keys of a keypad: their captions and input actions, each its own.
inline constexpr const char* kKeypadLabel = "KeypadLabel";
inline constexpr const char* kKeypadInput = "KeypadInput";
// The units a key runs: when pressed (its third child) and when released
// (its fourth).
inline constexpr const char* kPress = "Press";
inline constexpr const char* kRelease = "Release";
// The increment button: the addition of the step and the limits' check.
inline constexpr const char* kStep = "Step";
inline constexpr const char* kRange = "Range";
// The state looks of word lamps and selector switches, and their texts.
inline constexpr int kMaxStates = 16;
std::string State(int index);
std::string StateText(int index);

// What a bit key does with its bit.
enum EBitMode : int { kSetOn = 0, kSetOff = 1, kToggle = 2, kMomentary = 3 };
inline constexpr int kBitModeCount = 4;

// Every part of the tree of `root` named `name`, depth first (variables
// before members).
std::vector<CUnit*> FindParts(CUnit& root, std::string_view name);

// A variable of the panel itself: a bit of its bit area, or a word register.
std::unique_ptr<CUnit> PanelBitRead(uint32_t bit);
std::unique_ptr<CUnit> PanelWordRead(uint32_t reg);
std::unique_ptr<CUnit> PanelWordWrite(uint32_t reg, const std::string& value);

// Replaces the third and fourth child of a bit key by the units of `mode`,
// on the address of `address`: set on and set off write 1 or 0 when
// pressed, toggle writes the inverse of the bit read when pressed, momentary
// writes 1 when pressed and 0 when released. Children missing before the
// third are filled with placeholders.
void SetBitKeyActions(CUnitKey& key, int mode, const CUnitVar& address);
// The mode the third and fourth child of a bit key make; -1 for none.
int BitModeOf(CUnit& root);

// Copies the address of the first kAddress part to every kAddressCopy part,
// and that of the first kLamp part to every other kLamp part, where they
// differ. True when something changed.
bool SyncAddresses(CUnit& root);

} // namespace ButtonParts

// What the dialog of a button template edits, read from its named parts;
// the values a template has not are empty.
struct SButtonTemplateSettings
{
    std::optional<std::string> label;                        // kLabel texts
    std::vector<std::pair<std::string, uint32_t>> colors;    // look part name, fill colour
    std::vector<std::pair<std::string, std::string>> texts;  // state text part name, text
    std::optional<int> bitMode;                              // EBitMode
    std::optional<std::string> value;                        // the constant the key writes
    std::optional<int> step, upper, lower;                   // increment button
    std::optional<int> screen;                               // screen jump
    std::optional<int> window;                               // window to open or call
    std::optional<int> closeWindow;                          // 1: the key closes the window
    std::optional<int> keyCode;                              // character a function key sends
    std::optional<int> passwordNumber;                       // login
    std::optional<int> choice;                               // buzzer sound, backlight setting

    // `bitKey`: the template is a key on a bit, whose mode the dialog edits;
    // `constant`: a key writing the constant of its kAddress WRITE.
    static SButtonTemplateSettings Of(CUnit& root, bool bitKey = false, bool constant = false);
    // Writes the values into the named parts (only those that differ); true
    // when something changed.
    bool ApplyTo(CUnit& root) const;
    bool operator==(const SButtonTemplateSettings&) const = default;
};
