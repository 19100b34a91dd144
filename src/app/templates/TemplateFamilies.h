#pragma once

#include <memory>

class CUnit;

// The builders of the template library, one per family (TemplateLibrary.h).
// Each gives the unit of a template type of its family, or null for a type it
// does not build. The library sets the template code.
std::unique_ptr<CUnit> BuildButtonTemplate(unsigned type);
std::unique_ptr<CUnit> BuildTextTemplate(unsigned type);
std::unique_ptr<CUnit> BuildGaugeTemplate(unsigned type);
std::unique_ptr<CUnit> BuildChartTemplate(unsigned type);
