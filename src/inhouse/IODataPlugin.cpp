/*
 * Shows the settings of a data export or import action in a property sheet, and registers the
 * built-in template plug-ins. OnShowProperty accepts only a CUnitActIO, takes a snapshot of it
 * with SPageIODataSetup::Of and hands that to the page, while the sheet itself runs on the action.
 * Of reads the members common to both kinds first, then those of the concrete kind, and passes the
 * numeric ones on for their limits.
 */
#include "inhouse/IODataPlugin.h"

#include "inhouse/MessagePlugin.h"
#include "inhouse/templates/TemplatePlugins.h"
#include "model/TemplatePluginRegistry.h"
#include "model/UnitRecordLayout.h"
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
    // The limits of what the page may store: the widths the common part and
    // each kind's records send the members in.
    using IO = CUnitActIO;
    // Each row ties a member of the action to the setup field that shows it. The two must match,
    // or a limit would land on the wrong field.
    const std::pair<int32_t IO::*, int*> common[] = {
        {&IO::m_option1, &s.option1}, {&IO::m_option2, &s.option2},     {&IO::m_number16, &s.number16},
        {&IO::m_extra1, &s.extra1},   {&IO::m_extra2, &s.extra2},       {&IO::m_boundByte, &s.boundByte},
        {&IO::m_mode, &s.mode},       {&IO::m_number1, &s.number1},     {&IO::m_number2, &s.number2},
    };
    for (const auto& [member, shown] : common)
        UnitRecord::LimitShown<IO>(action, member, s, shown);
    // The tail fields are filled for an export only; for an import they keep the defaults of the
    // setup.
    if (const auto* ex = dynamic_cast<const CUnitActIOExport*>(&action)) {
        s.tail1 = ex->m_tail1;
        s.tail2 = ex->m_tail2;
        using E = CUnitActIOExport;
        UnitRecord::LimitShown<E>(*ex, &E::m_tail1, s, &s.tail1);
        UnitRecord::LimitShown<E>(*ex, &E::m_tail2, s, &s.tail2);
        // m_number2 is declared in the base class, so its member pointer is cast to the export
        // class before the limit is asked for that class, in addition to the common call above.
        UnitRecord::LimitShown<E>(*ex, CPageMember<E>(static_cast<int32_t E::*>(&IO::m_number2)), s, &s.number2);
    }
    // number3 exists only for an import, and isImport tells the page which kind it has.
    if (const auto* im = dynamic_cast<const CUnitActIOImport*>(&action)) {
        s.isImport = true;
        s.number3 = im->m_number3;
        using I = CUnitActIOImport;
        UnitRecord::LimitShown<I>(*im, CPageMember<I>(static_cast<int32_t I::*>(&IO::m_number2)), s, &s.number2);
        UnitRecord::LimitShown<I>(*im, &I::m_number3, s, &s.number3);
    }
    return s;
}

void CIODataPlugin::OnShowProperty(CUnit* unit, const char*, const char*, CWnd* parent)
{
    auto* action = dynamic_cast<CUnitActIO*>(unit);
    if (!action)
        return;
    // Whatever is not an import gets the export's sheet name and type name.
    const bool isImport = dynamic_cast<CUnitActIOImport*>(action) != nullptr;
    SPropertySheetRequest request =
        CActionSheet::Begin(*action, isImport ? "CUnitActIOImport" : "CUnitActIOExport",
                            isImport ? CUnitActIOImport::kTypeNameId : CUnitActIOExport::kTypeNameId, parent);
    // The page receives a copy made now, so later changes to the action do not show in it.
    request.AddPage("CPageIOData", std::make_shared<SPageIODataSetup>(SPageIODataSetup::Of(*action)));
    CActionSheet::Run(request, *action);
}

void InstallBuiltInTemplatePlugins()
{
    // The registry gets a factory, not an object: each call of it makes a fresh plug-in.
    CTemplatePluginRegistry::RegisterBuiltIn(CIODataPlugin::kLibraryName, [] { return std::make_unique<CIODataPlugin>(); });
    InstallMessagePlugin();
    InstallButtonTemplatePlugins();
    InstallTextTemplatePlugins();
    InstallGaugeTemplatePlugins();
    InstallChartTemplatePlugins();
}
