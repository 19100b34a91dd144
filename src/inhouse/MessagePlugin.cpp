/*
 * Lets the messages of an alarm bar or marquee be edited as a list and writes the result back into
 * the unit. SPageMessagesSetup::Of turns the unit into editable messages, the page works on these,
 * and Apply rebuilds the unit from them. What ties the two ends together is the source index and
 * the run of members that Runs derives from the message counts, so the unit's messages and members
 * must not change between Of and Apply. Variables are edited as copies and reach the unit only in
 * Apply.
 */
#include "inhouse/MessagePlugin.h"

#include "model/AppServices.h"
#include "model/TemplatePluginRegistry.h"
#include "platform/PropertySheetService.h"
#include "units/data/UnitAlarm.h"
#include "units/data/UnitHorse.h"
#include "units/data/UnitText.h"
#include "units/data/UnitVar.h"

#include <QSize>

#include <algorithm>

namespace {

constexpr int kReadVariableCode = 0x1C;

// Both kinds keep the same list type, so the rest of the code can treat them alike. Null also
// serves as the test for a unit without messages.
std::vector<AlarmMessageItem>* MessagesOf(CUnit& unit)
{
    if (auto* alarm = dynamic_cast<CUnitAlarm*>(&unit))
        return &alarm->m_messages;
    if (auto* horse = dynamic_cast<CUnitHorse*>(&unit))
        return &horse->m_messages;
    return nullptr;
}

// The copy belongs to no unit, so editing it leaves the original alone. Null if no instance could
// be made.
std::shared_ptr<CUnitVar> CopyOf(const CUnitVar& var)
{
    std::unique_ptr<CUnitVar> copy = var.CreateInstance();
    if (!copy)
        return nullptr;
    copy->CopyFrom(&var);
    return std::shared_ptr<CUnitVar>(std::move(copy));
}

// The members of message i: from the end of the previous runs, as many as
// its count says, no further than the list.
std::vector<std::pair<size_t, size_t>> Runs(const std::vector<AlarmMessageItem>& messages, size_t memberCount)
{
    std::vector<std::pair<size_t, size_t>> runs;
    size_t at = 0;
    for (const AlarmMessageItem& m : messages) {
        // A negative count is taken as 0, and the cap keeps the subtraction from going below zero.
        // Counts 2 and 5 over 4 members give the runs (0, 2) and (2, 2).
        const size_t count = std::min(size_t(std::max(m.unitCount, 0)), memberCount - at);
        runs.emplace_back(at, count);
        at += count;
    }
    return runs;
}

// Null when the run holds no text; only direct members are looked at, not members of members.
CUnitText* FirstText(const CUnit::UnitList& members, size_t from, size_t count)
{
    for (size_t i = from; i < from + count && i < members.size(); ++i)
        if (auto* text = dynamic_cast<CUnitText*>(members[i].get()))
            return text;
    return nullptr;
}

// Whether any property binding of the unit still names the variable.
bool IsBound(CUnit& unit, const CUnit* variable)
{
    // Reads the unit as it stands, so Apply asks only after the new message list is in place.
    for (int i = 0; i < unit.GetPropertyCount(); ++i) {
        void* value = nullptr;
        CUnitBinding* binding = nullptr;
        if (unit.GetProperty(i, &value, &binding) && binding && binding->variable == variable)
            return true;
    }
    return false;
}

std::unique_ptr<CUnit> NewText(const CUnit& owner, const SMessageEdit& edit)
{
    auto text = std::make_unique<CUnitText>();
    text->m_text = edit.text;
    text->m_textColor = edit.color;
    text->m_transparent = 1;
    text->m_x = owner.m_x;
    text->m_y = owner.m_y;
    // A provisional size of the owner, at least 1 by 1, stands while the text is measured and is
    // then replaced by the measured one.
    text->m_width = std::max(owner.m_width, 1);
    text->m_height = std::max(owner.m_height, 1);
    QSize size;
    text->MeasureText(&size);
    // A default QSize is -1 by -1, so the floor of 1 covers an empty measurement too.
    text->m_width = std::max(size.width(), 1);
    text->m_height = std::max(size.height(), 1);
    text->CommitGeometry();
    return text;
}

} // namespace

// Tests the unit itself before its members and goes depth first, so a unit nested in an earlier
// member is found before a later direct member.
CUnit* CMessagePlugin::MessageUnitOf(CUnit* unit)
{
    if (!unit)
        return nullptr;
    if (MessagesOf(*unit))
        return unit;
    for (auto& m : unit->m_subUnits)
        if (CUnit* found = MessageUnitOf(m.get()))
            return found;
    return nullptr;
}

void CMessagePlugin::OnShowProperty(CUnit* unit, const char*, const char*, CWnd* parent)
{
    CUnit* target = MessageUnitOf(unit);
    if (!target)
        return;
    SPropertySheetRequest request;
    if (auto* alarm = dynamic_cast<CUnitAlarm*>(target))
        request = alarm->SheetRequest(parent);
    else
        request = static_cast<CUnitHorse*>(target)->SheetRequest(parent);
    // The messages page before the unit's own pages.
    request.setups.resize(request.pages.size());
    // Pages and setups are matched by position. The setups were first brought to the length of the
    // pages, so putting one entry before each list keeps every older setup with its page.
    request.pages.insert(request.pages.begin(), "CPageMessages");
    request.setups.insert(request.setups.begin(), std::make_shared<SPageMessagesSetup>(SPageMessagesSetup::Of(*target)));
    CPropertySheetService::Show(request);
}

std::shared_ptr<CUnitVar> SPageMessagesSetup::NewVariable() const
{
    if (!m_unit)
        return nullptr;
    std::unique_ptr<CUnit> made = m_unit->CreateUnitByCode(kReadVariableCode);
    auto* var = dynamic_cast<CUnitVar*>(made.get());
    if (!var)
        return nullptr;
    // Ownership passes on only once the cast has succeeded; a unit of another kind is deleted with
    // made.
    made.release();
    return std::shared_ptr<CUnitVar>(var);
}

SPageMessagesSetup SPageMessagesSetup::Of(CUnit& unit)
{
    SPageMessagesSetup s;
    s.palette = AppServices().GetPalette();
    const std::vector<AlarmMessageItem>* messages = MessagesOf(unit);
    if (!messages)
        return s;
    // Set only for a unit with messages, so NewVariable gives null for others. The unit is not
    // owned and must still exist when NewVariable is called.
    s.m_unit = &unit;
    if (const auto* alarm = dynamic_cast<const CUnitAlarm*>(&unit)) {
        s.settingA = alarm->m_settingA;
        s.settingB = alarm->m_settingB;
    } else if (const auto* horse = dynamic_cast<const CUnitHorse*>(&unit)) {
        s.marquee = true;
        s.scroll = horse->m_scrollFlag;
        s.length = horse->m_lengthSetting;
        // The length goes to the panel in its value width.
        UnitRecord::LimitShown(*horse, CPageMember<CUnitHorse>(&CUnitHorse::m_lengthSetting), s, &s.length);
        s.byteSetting = horse->m_byteSetting;
    }
    const auto runs = Runs(*messages, unit.m_subUnits.size());
    for (size_t i = 0; i < messages->size(); ++i) {
        const AlarmMessageItem& m = (*messages)[i];
        SMessageEdit e;
        // Apply finds the original message and its members through this index, even after the page
        // has reordered the list.
        e.source = int(i);
        const CUnitText* text = FirstText(unit.m_subUnits, runs[i].first, runs[i].second);
        e.hasText = text != nullptr;
        if (text) {
            e.text = text->m_text;
            e.color = text->m_textColor;
        }
        // Only the low byte is shown: a stored 0x1FF appears as 255.
        e.value = *m.value & 0xFF;
        if (const auto* var = dynamic_cast<const CUnitVar*>(m.binding->variable.Get())) {
            e.followsBit = true;
            e.variable = CopyOf(*var);
        }
        s.messages.push_back(std::move(e));
    }
    return s;
}

// Plain copying would share the variables through their shared pointers, so an edit in one setup
// would show in the other. The unit pointer stays common to both.
SPageMessagesSetup SPageMessagesSetup::Copy() const
{
    SPageMessagesSetup copy = *this;
    for (SMessageEdit& e : copy.messages)
        if (e.variable)
            e.variable = CopyOf(*e.variable);
    return copy;
}

// Takes the old messages and members apart, reassembles them in the order of the edit, and drops
// variables last, when the new bindings are known.
void SPageMessagesSetup::Apply(CUnit& unit, const SPageMessagesSetup& edit)
{
    std::vector<AlarmMessageItem>* messages = MessagesOf(unit);
    if (!messages)
        return;
    if (auto* alarm = dynamic_cast<CUnitAlarm*>(&unit)) {
        alarm->m_settingA = edit.settingA;
        alarm->m_settingB = edit.settingB;
    } else if (auto* horse = dynamic_cast<CUnitHorse*>(&unit)) {
        horse->m_scrollFlag = edit.scroll;
        horse->m_lengthSetting = edit.length;
        horse->m_byteSetting = edit.byteSetting;
    }

    // Take the messages and their members out, then put them back in the
    // edit's order; what the edit no longer holds is deleted.
    const auto runs = Runs(*messages, unit.m_subUnits.size());
    // Members from here on belong to no message. Counts 2 and 1 over 5 members give 3, so members
    // 3 and 4 are put back at the end.
    size_t trailingFrom = runs.empty() ? 0 : runs.back().first + runs.back().second;
    CUnit::UnitList members = std::move(unit.m_subUnits);
    unit.m_subUnits.clear();
    std::vector<AlarmMessageItem> old = std::move(*messages);
    messages->clear();
    // Each old message can be moved out once. A second edit entry with the same source is treated
    // as a new message, since the original is already empty.
    std::vector<bool> taken(old.size(), false);
    std::vector<const CUnit*> maybeUnused;

    for (const SMessageEdit& e : edit.messages) {
        AlarmMessageItem item;
        if (e.source >= 0 && size_t(e.source) < old.size() && !taken[size_t(e.source)]) {
            taken[size_t(e.source)] = true;
            item = std::move(old[size_t(e.source)]);
            const auto [from, count] = runs[size_t(e.source)];
            // The text must be looked up before the loop below moves the members out of the list.
            CUnitText* text = FirstText(members, from, count);
            if (text && e.hasText) {
                if (text->m_text != e.text)
                    text->m_text = e.text;
                if (text->m_textColor != e.color)
                    text->m_textColor = e.color;
            }
            for (size_t i = from; i < from + count; ++i)
                unit.m_subUnits.push_back(std::move(members[i]));
        } else {
            // The count must equal the number of members added here, as Runs later derives all
            // following positions from it.
            item.unitCount = 1;
            unit.m_subUnits.push_back(NewText(unit, e));
        }
        // Compares the low bytes only, so a stored 0x1FF stays untouched when the edit says 255. A
        // real change replaces the whole value, higher bits included.
        if ((*item.value & 0xFF) != (e.value & 0xFF))
            *item.value = e.value & 0xFF;

        CUnitBinding& binding = *item.binding;
        // A message set to follow a bit but without a variable matches neither branch and keeps
        // its binding as it is.
        if (e.followsBit && e.variable) {
            auto* var = dynamic_cast<CUnitVar*>(binding.variable.Get());
            // A variable already bound is reused, so its identity stays the same and other
            // bindings to it see the new address as well. A new one is made only when there is
            // none of this type.
            if (!var) {
                std::unique_ptr<CUnit> made = unit.CreateUnitByCode(kReadVariableCode);
                var = dynamic_cast<CUnitVar*>(made.get());
                if (var) {
                    binding.variable = unit.AddVariable(std::move(made));
                    binding.SetSource(nullptr);
                }
            }
            if (var)
                var->CopyFrom(e.variable.get());
        } else if (!e.followsBit && binding.variable) {
            // Only noted for now: another binding may still use the same variable.
            maybeUnused.push_back(binding.variable);
            binding.variable = nullptr;
        }
        messages->push_back(std::move(item));
    }
    // Messages not taken were deleted in the edit. Their members stay behind in the local list and
    // go with it when the function ends.
    for (size_t i = 0; i < old.size(); ++i)
        if (!taken[i] && old[i].binding && old[i].binding->variable)
            maybeUnused.push_back(old[i].binding->variable);
    for (size_t i = trailingFrom; i < members.size(); ++i)
        unit.m_subUnits.push_back(std::move(members[i]));

    // Variables that no binding names any more leave the unit.
    for (const CUnit* var : maybeUnused) {
        // A variable shared by several messages can be listed more than once. The pointer is only
        // compared, so a repeated entry finds nothing left to erase.
        if (IsBound(unit, var))
            continue;
        auto& vars = unit.m_vars;
        vars.erase(std::remove_if(vars.begin(), vars.end(), [var](const auto& p) { return p.get() == var; }),
                   vars.end());
    }
}

void InstallMessagePlugin()
{
    CTemplatePluginRegistry::RegisterBuiltIn(CMessagePlugin::kLibraryName,
                                             [] { return std::make_unique<CMessagePlugin>(); });
}
