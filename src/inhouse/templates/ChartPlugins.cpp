#include "inhouse/templates/TemplatePlugins.h"

void InstallChartTemplatePlugins() {}
