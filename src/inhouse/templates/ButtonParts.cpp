/*
 * Finds the named parts in the unit tree of a button template, reads the values a dialog edits
 * from them and writes them back. Of takes a value from the first part that has both the right
 * name and the right type; ApplyTo spreads it over the matching parts. A bit key needs more than a
 * value: SetBitKeyActions reworks its third and fourth child, and BitModeOf recognises the mode
 * again from the shape of those children. ApplyTo ends with SyncAddresses, which brings variables
 * that share an address back in line.
 */
#include "inhouse/templates/ButtonParts.h"

#include "inhouse/templates/TemplateParts.h"
#include "model/UnitNop.h"
#include "units/actions/UnitActBeep.h"
#include "units/actions/UnitActCall.h"
#include "units/actions/UnitActInputchar.h"
#include "units/actions/UnitActJump.h"
#include "units/actions/UnitActLcd.h"
#include "units/actions/UnitActNot.h"
#include "units/actions/UnitActOpenpassword.h"
#include "units/actions/UnitActOpteGeneral.h"
#include "units/actions/UnitActRange.h"
#include "units/actions/UnitActWindow.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitText.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitVarWrite.h"
#include "units/shapes/UnitPaint.h"

#include <algorithm>

namespace ButtonParts {

namespace {

// Every field of an address but the unit's kind (and a WRITE's value).
constexpr int kAddressMask = ADDR_ALL_MASK & ~ADDR_UNITKEY;

// Takes the unit itself first, then its variables, then its members, each with its whole subtree.
// The order matters, because First and SyncAddresses let the earliest match decide. Empty slots
// are passed over.
void Collect(CUnit& unit, std::string_view name, std::vector<CUnit*>& out)
{
    if (unit.m_name == name)
        out.push_back(&unit);
    for (const auto& list : {&unit.m_vars, &unit.m_subUnits})
        for (const auto& child : *list)
            if (child)
                Collect(*child, name, out);
}

// Skips parts of the right name but another type. So kPress can stand on units of different kinds,
// and the type asked for picks the one meant. Null when none fits.
template <typename T> T* First(CUnit& root, std::string_view name)
{
    for (CUnit* part : FindParts(root, name))
        if (auto* typed = dynamic_cast<T*>(part))
            return typed;
    return nullptr;
}

// The pointers are borrowed from the tree. SetBitKeyActions can destroy units, so a list gathered
// before it must not be used after it.
template <typename T> std::vector<T*> All(CUnit& root, std::string_view name)
{
    std::vector<T*> out;
    for (CUnit* part : FindParts(root, name))
        if (auto* typed = dynamic_cast<T*>(part))
            out.push_back(typed);
    return out;
}

// A variable of the kind T on the address of `address`.
template <typename T> std::unique_ptr<T> OnAddress(const CUnitVar& address, const char* name)
{
    auto var = std::make_unique<T>();
    // The mask leaves out the unit's kind, so a READ can take over the address of a WRITE and stay
    // a READ.
    var->CopyAddress(&address, kAddressMask);
    var->m_name = name;
    var->m_x = address.m_x, var->m_y = address.m_y;
    return var;
}

std::unique_ptr<CUnit> BitWrite(const CUnitVar& address, const char* name, const char* value)
{
    auto write = OnAddress<CUnitVarWrite>(address, name);
    write->m_valueText = value;
    return write;
}

// Tells whether the field really changed. ApplyTo gathers the answers with |=, which, unlike ||,
// still makes the call when an earlier one was true.
template <typename T, typename V> bool Set(T& field, const V& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

std::string State(int index) { return "State" + std::to_string(index); }
std::string StateText(int index) { return "StateText" + std::to_string(index); }

std::vector<CUnit*> FindParts(CUnit& root, std::string_view name)
{
    std::vector<CUnit*> out;
    Collect(root, name, out);
    return out;
}

std::unique_ptr<CUnit> PanelBitRead(uint32_t bit)
{
    auto var = std::make_unique<CUnitVarRead>();
    SetPanelAddress(*var, VAR_KIND_BIT, 0, TYPE_BIT, bit);
    return var;
}

std::unique_ptr<CUnit> PanelWordRead(uint32_t reg)
{
    auto var = std::make_unique<CUnitVarRead>();
    SetPanelAddress(*var, VAR_KIND_REG, 1, TYPE_WORD, reg);
    return var;
}

std::unique_ptr<CUnit> PanelWordWrite(uint32_t reg, const std::string& value)
{
    auto var = std::make_unique<CUnitVarWrite>();
    SetPanelAddress(*var, VAR_KIND_REG, 1, TYPE_WORD, reg);
    var->m_valueText = value;
    return var;
}

// address is used just when the third child is not yet a WRITE; an existing WRITE keeps its own
// address and supplies it to the units built below. The key may be in another mode already, since
// what that mode left behind is removed.
void SetBitKeyActions(CUnitKey& key, int mode, const CUnitVar& address)
{
    // Fills up to index 3, so that the press and the release child can both be indexed.
    while (key.m_subUnits.size() < 4)
        key.AddSubUnit(std::make_unique<CUnitNop>());
    // The WRITE of the third child stays (the address page may hold it); only
    // its value and the fourth child change.
    auto* press = dynamic_cast<CUnitVarWrite*>(key.m_subUnits[2].get());
    if (!press) {
        // The new WRITE is complete before the assignment destroys the old child, which may itself
        // contain address. From here on the code reads the address from press alone.
        key.m_subUnits[2] = OnAddress<CUnitVarWrite>(address, kAddress);
        press = static_cast<CUnitVarWrite*>(key.m_subUnits[2].get());
    }
    // The binding holds a plain pointer to a unit that m_vars owns, so both have to go together.
    // If the binding stayed, a key switched from toggle to set on would still read as a toggle.
    if (CUnit* inverse = press->m_valueBinding.variable) {
        erase_if(press->m_vars, [inverse](const std::unique_ptr<CUnit>& var) { return var.get() == inverse; });
        press->m_valueBinding.Clear();
    }
    press->m_valueText = mode == kSetOff ? "0" : "1";
    // Chains WRITE, NOT and READ on one address: a bit read as 1 is written as 0, and the other
    // way round. The READ is named kAddressCopy, so SyncAddresses takes it along when the address
    // changes.
    if (mode == kToggle) {
        press->m_valueText = "0";
        auto invert = std::make_unique<CUnitActNot>();
        invert->m_x = press->m_x, invert->m_y = press->m_y;
        CUnit* read = invert->AddVariable(OnAddress<CUnitVarRead>(*press, kAddressCopy));
        invert->m_bindOperand.variable = read;
        // The move hands over ownership and leaves the unit where it is, so the operand pointer
        // set above stays good.
        press->m_valueBinding.variable = press->AddVariable(std::move(invert));
    }
    // In the other modes the fourth child must not remain a WRITE, because BitModeOf would take
    // the key for a momentary one.
    if (mode == kMomentary)
        key.m_subUnits[3] = BitWrite(*press, kAddressCopy, "0");
    else if (!dynamic_cast<CUnitNop*>(key.m_subUnits[3].get()))
        key.m_subUnits[3] = std::make_unique<CUnitNop>();
}

// The order of the tests decides. A momentary key has the text 1 like set on, and a toggle has the
// text 0 like set off, so the release WRITE and the binding are looked at before the text. A text
// other than 0 counts as set on.
int BitModeOf(CUnit& root)
{
    auto* key = dynamic_cast<CUnitKey*>(&root);
    if (!key || key->m_subUnits.size() < 4)
        return -1;
    auto* press = dynamic_cast<CUnitVarWrite*>(key->m_subUnits[2].get());
    if (!press)
        return -1;
    if (dynamic_cast<CUnitVarWrite*>(key->m_subUnits[3].get()))
        return kMomentary;
    if (press->m_valueBinding.IsBound())
        return kToggle;
    return press->m_valueText == "0" ? kSetOff : kSetOn;
}

bool SyncAddresses(CUnit& root)
{
    bool changed = false;
    // The first part of the leader's name decides, and without one nothing is touched. When both
    // names are the same, the leader is among the followers and is skipped.
    const auto follow = [&](const char* leaderName, const char* followerName) {
        std::vector<CUnitVar*> leaders = All<CUnitVar>(root, leaderName);
        if (leaders.empty())
            return;
        std::vector<CUnitVar*> followers = All<CUnitVar>(root, followerName);
        for (CUnitVar* var : followers)
            if (var != leaders.front() && !var->IsSameAddress(leaders.front(), kAddressMask)) {
                var->CopyAddress(leaders.front(), kAddressMask);
                changed = true;
            }
    };
    follow(kAddress, kAddressCopy);
    follow(kAddress, kAddress);
    follow(kLamp, kLamp);
    return changed;
}

} // namespace ButtonParts

using namespace ButtonParts;

namespace {

// The look names the dialog offers colours for, in its order.
std::vector<std::string> LookNames()
{
    // Gives 4 + 16 = 20 names, ending with State0 to State15. Of stores the colours in this order,
    // leaving out names without a matching part.
    std::vector<std::string> names = {kReleased, kPressed, kOff, kOn};
    for (int i = 0; i < kMaxStates; ++i)
        names.push_back(State(i));
    return names;
}

// The texts of looks the dialog offers, in its order.
std::vector<std::string> TextNames()
{
    std::vector<std::string> names = {kOffText, kOnText};
    for (int i = 0; i < kMaxStates; ++i)
        names.push_back(StateText(i));
    return names;
}

// The CUnitAct of the key's press action, when it is of the kind T.
template <typename T> T* PressAction(CUnit& root) { return First<T>(root, kPress); }

} // namespace

// Begins with empty values and fills in those whose part is found. An empty value later tells
// ApplyTo to leave the parts concerned alone.
SButtonTemplateSettings SButtonTemplateSettings::Of(CUnit& root, bool bitKey, bool constant)
{
    SButtonTemplateSettings s;
    if (auto* label = First<CUnitText>(root, kLabel))
        s.label = label->m_text;
    for (const std::string& name : LookNames())
        if (auto* look = First<CUnitPaint>(root, name))
            s.colors.emplace_back(name, look->m_crFill);
    for (const std::string& name : TextNames())
        if (auto* text = First<CUnitText>(root, name))
            s.texts.emplace_back(name, text->m_text);
    // A recognised bit mode rules out the constant, since the mode already decides the text of the
    // key's WRITE. A bound WRITE yields no constant either, as its value comes from the binding.
    if (const int mode = bitKey ? BitModeOf(root) : -1; mode >= 0)
        s.bitMode = mode;
    else if (auto* write = constant ? First<CUnitVarWrite>(root, kAddress) : nullptr;
             write && !write->m_valueBinding.IsBound())
        s.value = write->m_valueText;
    if (auto* step = First<CUnitActOpteGeneral>(root, kStep))
        s.step = step->m_second;
    if (auto* range = First<CUnitActRange>(root, kRange)) {
        s.upper = range->m_upper;
        s.lower = range->m_lower;
    }
    if (auto* jump = PressAction<CUnitActJump>(root))
        s.screen = jump->m_operand;
    if (auto* window = PressAction<CUnitActWindow>(root)) {
        s.window = window->m_operand;
        s.closeWindow = window->m_mode == 1 ? 1 : 0;
    }
    // Opening and calling a window share one field; if a tree has both units, the call's number is
    // the one kept.
    if (auto* call = PressAction<CUnitActCall>(root))
        s.window = call->m_operand;
    if (auto* input = PressAction<CUnitActInputchar>(root))
        s.keyCode = input->m_value;
    if (auto* login = PressAction<CUnitActOpenpassword>(root))
        s.passwordNumber = login->m_operand;
    if (auto* beep = PressAction<CUnitActBeep>(root))
        s.choice = beep->m_operand;
    if (auto* lcd = PressAction<CUnitActLcd>(root))
        s.choice = lcd->m_operand;
    return s;
}

bool SButtonTemplateSettings::ApplyTo(CUnit& root) const
{
    bool changed = false;
    if (label)
        for (CUnitText* text : All<CUnitText>(root, kLabel))
            changed |= Set(text->m_text, *label);
    for (const auto& [name, color] : colors)
        for (CUnitPaint* look : All<CUnitPaint>(root, name))
            changed |= Set(look->m_crFill, color);
    for (const auto& [name, value] : texts)
        for (CUnitText* text : All<CUnitText>(root, name))
            changed |= Set(text->m_text, value);
    // The mode is compared first because SetBitKeyActions builds units anew even for an unchanged
    // mode, which would count as a change. A key whose third child is no WRITE reads as -1 and is
    // therefore built, provided the tree has a kAddress variable to take the address from.
    if (bitMode && BitModeOf(root) != *bitMode) {
        auto* key = dynamic_cast<CUnitKey*>(&root);
        auto* address = First<CUnitVar>(root, kAddress);
        if (key && address) {
            SetBitKeyActions(*key, *bitMode, *address);
            changed = true;
        }
    }
    if (value)
        for (CUnitVarWrite* write : All<CUnitVarWrite>(root, kAddress))
            if (!write->m_valueBinding.IsBound())
                changed |= Set(write->m_valueText, *value);
    if (step)
        for (auto* add : All<CUnitActOpteGeneral>(root, kStep))
            changed |= Set(add->m_second, *step);
    // The limits are written independently: settings with just an upper limit leave the lower one
    // as it is.
    for (auto* range : All<CUnitActRange>(root, kRange)) {
        if (upper)
            changed |= Set(range->m_upper, *upper);
        if (lower)
            changed |= Set(range->m_lower, *lower);
    }
    if (screen)
        for (auto* jump : All<CUnitActJump>(root, kPress))
            changed |= Set(jump->m_operand, *screen);
    if (window) {
        for (auto* open : All<CUnitActWindow>(root, kPress))
            changed |= Set(open->m_operand, *window);
        for (auto* call : All<CUnitActCall>(root, kPress))
            changed |= Set(call->m_operand, *window);
    }
    if (closeWindow)
        for (auto* open : All<CUnitActWindow>(root, kPress))
            changed |= Set(open->m_mode, *closeWindow ? 1 : 0);
    if (keyCode)
        for (auto* input : All<CUnitActInputchar>(root, kPress))
            changed |= Set(input->m_value, *keyCode);
    if (passwordNumber)
        for (auto* login : All<CUnitActOpenpassword>(root, kPress))
            changed |= Set(login->m_operand, *passwordNumber);
    if (choice) {
        for (auto* beep : All<CUnitActBeep>(root, kPress))
            changed |= Set(beep->m_operand, *choice);
        for (auto* lcd : All<CUnitActLcd>(root, kPress))
            changed |= Set(lcd->m_operand, *choice);
    }
    // Has to come last. A mode change can add kAddressCopy units on the address of the key's own
    // WRITE, and that WRITE need not be the first kAddress part, which the others must follow.
    changed |= SyncAddresses(root);
    return changed;
}
