#include "inhouse/IODataPlugin.h"

#include "inhouse/MessagePlugin.h"
#include "inhouse/templates/TemplatePlugins.h"
#include "model/TemplatePluginRegistry.h"
#include "units/actions/ActionSheet.h"
#include "units/actions/UnitActIOExport.h"
#include "units/actions/UnitActIOImport.h"

SPageIODataSetup SPageIODataSetup::Of(const CUnitActIO& action)
{
    SPageIODataSetup s;
    s.option1 = action.m_option1;
    s.option2 = action.m_option2;
    s.number1 = action.m_number1;
    s.number16 = action.m_number16;
    for (const CUnitActIO::SEntry& e : action.m_entries)
        s.entries.emplace_back(e.name, e.value);
    s.extraFlag = action.m_extraFlag != 0;
    s.extra1 = action.m_extra1;
    s.extra2 = action.m_extra2;
    s.boundByte = action.m_boundByte;
    s.text = action.m_text;
    s.operand = action.m_operand;
    s.mode = action.m_mode;
    s.number2 = action.m_number2;
    if (const auto* ex = dynamic_cast<const CUnitActIOExport*>(&action)) {
        s.tail1 = ex->m_tail1;
        s.tail2 = ex->m_tail2;
    }
    if (const auto* im = dynamic_cast<const CUnitActIOImport*>(&action)) {
        s.isImport = true;
        s.number3 = im->m_number3;
    }
    return s;
}

void CIODataPlugin::OnShowProperty(CUnit* unit, const char*, const char*, CWnd* parent)
{
    auto* action = dynamic_cast<CUnitActIO*>(unit);
    if (!action)
        return;
    const bool isImport = dynamic_cast<CUnitActIOImport*>(action) != nullptr;
    SPropertySheetRequest request =
        CActionSheet::Begin(*action, isImport ? "CUnitActIOImport" : "CUnitActIOExport",
                            isImport ? CUnitActIOImport::kTypeNameId : CUnitActIOExport::kTypeNameId, parent);
    request.AddPage("CPageIOData", std::make_shared<SPageIODataSetup>(SPageIODataSetup::Of(*action)));
    CActionSheet::Run(request, *action);
}

void InstallBuiltInTemplatePlugins()
{
    CTemplatePluginRegistry::RegisterBuiltIn(CIODataPlugin::kLibraryName, [] { return std::make_unique<CIODataPlugin>(); });
    InstallMessagePlugin();
    InstallButtonTemplatePlugins();
    InstallTextTemplatePlugins();
    InstallGaugeTemplatePlugins();
    InstallChartTemplatePlugins();
}
