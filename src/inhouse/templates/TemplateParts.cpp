/*
 * Finds template parts by name and gives a variable a plain one-component address.
 */
#include "inhouse/templates/TemplateParts.h"

#include "model/Unit.h"
#include "units/data/UnitVar.h"

CUnit* FindTemplatePart(CUnit& root, std::string_view name)
{
    // The root is tested first, so a part named like its template hides any deeper one of that
    // name.
    if (root.m_name == name)
        return &root;
    for (const auto& list : {&root.m_vars, &root.m_subUnits})
        for (const auto& child : *list)
            if (child)
                if (CUnit* found = FindTemplatePart(*child, name))
                    return found;
    return nullptr;
}

void SetPanelAddress(CUnitVar& var, uint8_t kind, uint8_t area, uint8_t dataType, uint32_t number, int32_t count)
{
    var.m_addr.UnitType = kind;
    var.m_addr.ObjectType = area;
    var.m_addr.DataType = dataType;
    var.m_addr.IsOut = 0;
    var.m_addr.ComNO = -1;
    var.m_addr.StationNO = 0;
    var.m_addr.VirStaNO = 0;
    var.m_addr.RegNumber = count;
    // Leaves exactly one component, whether there were several or none, so SetPart(0) has one to
    // fill.
    while (var.GetPartCount() > 1)
        var.DropSubPart();
    if (var.GetPartCount() == 0)
        var.AddSubPart();
    var.SetPart(0, number);
}
