#pragma once

#include "platform/OwnerList.h"

#include <memory>
#include <string>
#include <vector>

class CUnit;
class CWnd;

// A template plug-in library: what the installation provides for one template
// type beyond the unit template file itself, namely the unit's property
// dialog and the upgrade of units made from older versions of the template.
// Each export is optional; a plug-in answers which ones it offers.
class ITemplatePlugin
{
public:
    using UnitList = COwnerList<CUnit>;

    virtual ~ITemplatePlugin() = default;

    // "_OnShowProperty@20": the dialog of template types whose units keep
    // data objects in the PickSave screen; the dialog may change that list.
    virtual bool HasShowPropertyWithPickSave() const { return false; }
    virtual void OnShowProperty(CUnit* unit, UnitList* pickSaveUnits, const char* panelIni, const char* deviceIni,
                                CWnd* parent)
    {
        (void)unit, (void)pickSaveUnits, (void)panelIni, (void)deviceIni, (void)parent;
    }
    // "_OnShowProperty@16": the dialog of every other template type.
    virtual bool HasShowProperty() const { return false; }
    virtual void OnShowProperty(CUnit* unit, const char* panelIni, const char* deviceIni, CWnd* parent)
    {
        (void)unit, (void)panelIni, (void)deviceIni, (void)parent;
    }
    // "_UpGradeTo%d@8": carries the settings of a unit of the previous
    // version over into `newUnit`, loaded from the template file of
    // `version`. It may replace either unit.
    virtual bool HasUpgradeTo(int version) const
    {
        (void)version;
        return false;
    }
    virtual void UpgradeTo(int version, std::unique_ptr<CUnit>& oldUnit, std::unique_ptr<CUnit>& newUnit)
    {
        (void)version, (void)oldUnit, (void)newUnit;
    }
};
