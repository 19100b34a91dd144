#include "inhouse/ui/TemplatePages.h"

void RegisterChartTemplatePages() {}
