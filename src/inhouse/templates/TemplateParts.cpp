#include "inhouse/templates/TemplateParts.h"

#include "model/Unit.h"

CUnit* FindTemplatePart(CUnit& root, std::string_view name)
{
    if (root.m_name == name)
        return &root;
    for (const auto& list : {&root.m_vars, &root.m_subUnits})
        for (const auto& child : *list)
            if (child)
                if (CUnit* found = FindTemplatePart(*child, name))
                    return found;
    return nullptr;
}
