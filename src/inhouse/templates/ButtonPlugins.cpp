#include "inhouse/templates/ButtonTemplatePlugin.h"

#include "inhouse/templates/TemplatePlugins.h"
#include "model/PageObjectCommonSetup.h"
#include "model/TemplatePluginRegistry.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/PropertySheetService.h"
#include "units/data/UnitVarWrite.h"

#include <QObject>

#include <array>
#include <utility>

namespace {

// The plug-in names of the family (the installation's [TempDLL] entries).
constexpr std::array<const char*, 9> kPluginNames = {
    "BitLamp", "BitButton", "WordSwitch", "ScreenJump",
    "WindowButton", "SetData", "ActionButton", "FunctionKey", "LoginButton",
};

// Sheet captions by template type: a language string, and the name used
// when the language has none.
struct SCaption
{
    int type;
    int id;
    const char* name;
};
constexpr std::array<SCaption, 16> kCaptions = {{
    {12, 17, "Call Window"},           {13, 57772, "Numeric Keypad"},
    {59, 8, "Login Button"},           {60, 12, "Buzzer"},              {61, 57, "LCD"},
    {66, 332, "Indirect Window"},      {85, 396, "Increment Button"},   {97, 57787, "Selector Switch"},
    {98, 57786, "Toggle Switch"},      {104, 409, "Function Key"},      {105, 61002, "Bit Button"},
    {107, 61005, "Set Data Button"},   {109, 61004, "Window Button"},   {110, 61000, "Bit Lamp"},
    {111, 61001, "Lamp Button"},       {130, 61003, "Screen Jump Button"},
}};

// The title of the address page of a lamp's bit.
constexpr int kLampAddressTitle = 61029;

std::shared_ptr<SPageObjectCommonSetup> AddressPage(CUnit* var, bool withValue)
{
    auto setup = std::make_shared<SPageObjectCommonSetup>();
    setup->AddItem(20, 10);
    setup->AddUnitType(0);
    setup->AddStation(0);
    setup->AddObject(0);
    setup->AddDataType(0);
    setup->AddRegNumber(0);
    if (withValue)
        setup->AddSetData(0);
    setup->SetVar(0, var);
    return setup;
}

} // namespace

QString CButtonTemplatePlugin::CaptionOf(int type)
{
    for (const SCaption& c : kCaptions) {
        if (c.type != type)
            continue;
        const std::string text = UnitServices().LoadString(c.id);
        return QString::fromStdString(text.empty() ? std::string(c.name) : text);
    }
    return QStringLiteral("Button");
}

void CButtonTemplatePlugin::OnShowProperty(CUnit* unit, const char*, const char*, CWnd* parent)
{
    if (!unit)
        return;
    const bool bitKey = m_name == "BitButton";
    const bool constant = m_name == "SetData";
    SPropertySheetRequest request;
    request.sheet = "C" + m_name + "Template";
    request.caption = CaptionOf(unit->m_templateCode & 0xFFFF);
    request.subject = unit;
    request.owner = dynamic_cast<QObject*>(parent);
    // The address pages come first: the template page may change which units
    // a bit key runs, never the variables the address pages edit.
    const std::vector<CUnit*> address = ButtonParts::FindParts(*unit, ButtonParts::kAddress);
    if (!address.empty())
        request.AddPage("CPageObjectCommon",
                        AddressPage(address.front(), constant && dynamic_cast<CUnitVarWrite*>(address.front())));
    const std::vector<CUnit*> lamp = ButtonParts::FindParts(*unit, ButtonParts::kLamp);
    if (!lamp.empty()) {
        // Beside the address the key writes, the bit its lamp shows.
        auto setup = AddressPage(lamp.front(), false);
        const std::string title = UnitServices().LoadString(kLampAddressTitle);
        setup->title = title.empty() ? "Lamp Address" : title;
        request.AddPage("CPageObjectCommon", std::move(setup));
    }
    auto page = std::make_shared<SPageButtonTemplateSetup>();
    page->settings = SButtonTemplateSettings::Of(*unit, bitKey, constant);
    if (constant)
        page->settings.value.reset(); // the address page edits the constant
    request.AddPage("CPageButtonTemplate", std::move(page));
    CPropertySheetService::Show(request);
    ButtonParts::SyncAddresses(*unit);
}

void InstallButtonTemplatePlugins()
{
    for (const char* name : kPluginNames)
        CTemplatePluginRegistry::RegisterBuiltIn(name, [name] { return std::make_unique<CButtonTemplatePlugin>(name); });
}
