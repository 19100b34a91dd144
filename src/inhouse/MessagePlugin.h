#pragma once

#include "model/TemplatePlugin.h"
#include "platform/PropertySheetRequest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CUnitVar;

// The template plug-in that edits the messages of an alarm bar (32854) and of
// a marquee (32827), library "Message". Its dialog is the unit's own sheet
// with the messages page ("CPageMessages") before the position page. It
// edits the unit it is given, or the first alarm bar or marquee among that
// unit's members (a template made around one).
//
// A message is a run of the unit's members (in sub-unit order) with a value
// byte and a binding. The page shows each message's first text member: its
// text and colour; the value byte; and the bit the message follows (its
// binding to a READ variable, whose address the address page edits). A new
// message gets one new text member at the unit's place; deleting a message
// deletes its members; messages move with their members. Members behind the
// last message stay behind it.
class CMessagePlugin final : public ITemplatePlugin
{
public:
    static constexpr const char* kLibraryName = "Message";

    bool HasShowProperty() const override { return true; }
    void OnShowProperty(CUnit* unit, const char* panelIni, const char* deviceIni, CWnd* parent) override;

    // The alarm bar or marquee the dialog edits (null: none).
    static CUnit* MessageUnitOf(CUnit* unit);
};

// One message as the page edits it.
struct SMessageEdit
{
    // The message's place in the unit, -1 for a new one.
    int source = -1;
    // Its members hold a text (a new message always has one).
    bool hasText = true;
    std::string text;
    uint32_t color = 0xFFFFFF;
    // The value byte ("Scroll Message%d").
    int value = 0;
    // It follows the bit of `variable`: the address of its binding's READ
    // variable (a copy the page edits; the unit's variable takes it on Apply).
    bool followsBit = false;
    std::shared_ptr<CUnitVar> variable;
};

// What the messages page is given and gives back.
struct SPageMessagesSetup final : SPropertyPageSetup
{
    static constexpr int kMaxTextBytes = 254;

    bool marquee = false;
    // Alarm bar: panel settings A (16 bits on the panel) and B (a byte).
    int settingA = 1;
    int settingB = 0;
    // Marquee: the scroll flag, the length setting (the panel's value width)
    // and the byte setting.
    int scroll = 1;
    int length = 20;
    int byteSetting = 0;
    std::vector<SMessageEdit> messages;
    // The panel's colours for the colour choice.
    std::vector<uint32_t> palette;
    // A variable the page may fill for a new bit (a READ variable of the
    // unit's kind); null without a unit.
    std::shared_ptr<CUnitVar> NewVariable() const;

    // The unit's messages and settings (an alarm bar or a marquee; empty for
    // any other unit).
    static SPageMessagesSetup Of(CUnit& unit);
    // Writes `edit` back into the unit: settings, messages with their
    // members, values and bindings. Nothing changes for an unchanged edit.
    static void Apply(CUnit& unit, const SPageMessagesSetup& edit);
    // A deep copy (the variables copied too).
    SPageMessagesSetup Copy() const;

private:
    CUnit* m_unit = nullptr;
};

// Makes the message editor known to the template plug-in registry.
void InstallMessagePlugin();
