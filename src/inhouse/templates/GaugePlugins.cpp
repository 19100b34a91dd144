#include "inhouse/templates/TemplatePlugins.h"

#include "inhouse/templates/GaugeTemplateEdit.h"
#include "model/PageObjectCommonSetup.h"
#include "model/TemplatePlugin.h"
#include "model/TemplatePluginRegistry.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "platform/PropertySheetService.h"
#include "units/data/UnitVar.h"

#include <QObject>

#include <memory>

namespace {

// The plug-in of the gauge templates: one dialog for every shape of gauge,
// titled by the plug-in. Its first page edits the range, the step, the
// colours and the choices the template has; the address page edits the
// word or bit it shows, which every READ and WRITE of the template then
// follows.
class CGaugeTemplatePlugin final : public ITemplatePlugin
{
public:
    CGaugeTemplatePlugin(int captionId, const char* fallback)
        : m_captionId(captionId)
        , m_fallback(fallback)
    {
    }

    bool HasShowProperty() const override { return true; }
    void OnShowProperty(CUnit* unit, const char*, const char*, CWnd* parent) override
    {
        if (!unit)
            return;
        SPropertySheetRequest request;
        request.sheet = "CGaugeTemplate";
        request.caption = Caption(unit->m_templateCode & 0xFFFF);
        request.subject = unit;
        request.owner = dynamic_cast<QObject*>(parent);
        auto page = std::make_shared<SPageGaugeTemplateSetup>();
        page->root = unit;
        page->values = GaugeTemplateEdit::Read(*unit);
        request.AddPage("CPageGaugeTemplate", page);
        CUnit* address = GaugeTemplateEdit::AddressPart(*unit);
        if (address) {
            auto* var = dynamic_cast<CUnitVar*>(address);
            auto setup = std::make_shared<SPageObjectCommonSetup>();
            setup->AddItem(20, 10);
            setup->AddStation(0);
            setup->AddObject(0);
            if (var && var->m_addr.DataType != TYPE_BIT)
                setup->AddDataType(0);
            setup->SetVar(0, address);
            request.AddPage("CPageObjectCommon", setup);
        }
        CPropertySheetService::Show(request);
        // The address page changed the one part it was given (an Apply may
        // have run even when the sheet was cancelled): the others follow it.
        if (address)
            GaugeTemplateEdit::SyncAddresses(*unit, *address);
    }

private:
    // The sheet's caption: the name of the unit's template type, else the
    // plug-in's own.
    QString Caption(int type) const;

    int m_captionId;
    const char* m_fallback; // the caption without a language library
};

// Sheet captions by template type: the language string that names the type,
// and the name used when the language has none.
struct STypeCaption
{
    int type;
    int id;
    const char* name;
};
constexpr STypeCaption kTypeCaptions[] = {
    {38, 57789, "Meter"},       {39, 57679, "Progress Bar"}, {40, 281, "Pie Chart"},  {57, 57805, "Slider"},
    {86, 57848, "Analog Clock"}, {123, 61434, "Bar Graph"},  {124, 61436, "Valve"},   {126, 61437, "Pipe"},
    {127, 61438, "Pump"},       {128, 61439, "Fan"},          {160, 58112, "Orbit Progress"},
};

QString CaptionText(int id, const char* fallback)
{
    const std::string text = UnitServices().LoadString(id);
    return QString::fromStdString(text.empty() ? std::string(fallback) : text);
}

QString CGaugeTemplatePlugin::Caption(int type) const
{
    for (const STypeCaption& c : kTypeCaptions)
        if (c.type == type)
            return CaptionText(c.id, c.name);
    return CaptionText(m_captionId, m_fallback);
}

struct SPluginName
{
    const char* name;
    int captionId;
    const char* caption;
};

constexpr SPluginName kPlugins[] = {
    {"Gauge", 61400, "Gauge"},
    {"Scale", 61401, "Scale"},
    {"AnalogClock", 61402, "Analog Clock"},
    {"Marquee", 61403, "Marquee Lamp"},
    {"Process", 61404, "Process Picture"},
};

} // namespace

void InstallGaugeTemplatePlugins()
{
    for (const SPluginName& plugin : kPlugins) {
        CTemplatePluginRegistry::RegisterBuiltIn(plugin.name, [plugin] {
            return std::make_unique<CGaugeTemplatePlugin>(plugin.captionId, plugin.caption);
        });
    }
}
