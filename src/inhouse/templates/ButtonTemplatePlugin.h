#pragma once

#include "inhouse/templates/ButtonParts.h"
#include "model/TemplatePlugin.h"
#include "platform/PropertySheetRequest.h"

#include <string>

// The plug-in of the button templates (lamps, keys, switches, jump and
// window buttons). One class serves every plug-in name of the family; the
// name says what its dialog offers. The sheet holds the address page of the
// template's kAddress variable (and of its lamp, where it has one) and the
// page "CPageButtonTemplate" with what the template's named parts carry;
// after the sheet the copies of the addresses follow the edited ones.
class CButtonTemplatePlugin final : public ITemplatePlugin
{
public:
    explicit CButtonTemplatePlugin(std::string name) : m_name(std::move(name)) {}

    bool HasShowProperty() const override { return true; }
    void OnShowProperty(CUnit* unit, const char* panelIni, const char* deviceIni, CWnd* parent) override;

    // The sheet's caption of a template type.
    static QString CaptionOf(int type);

private:
    std::string m_name;
};

// What the plug-in gives "CPageButtonTemplate".
struct SPageButtonTemplateSetup final : SPropertyPageSetup
{
    SButtonTemplateSettings settings;
};
