#include "app/templates/TemplateFamilies.h"

#include "model/Unit.h"

std::unique_ptr<CUnit> BuildButtonTemplate(unsigned)
{
    return nullptr;
}
