#include "inhouse/templates/TemplatePlugins.h"

void InstallGaugeTemplatePlugins() {}
