#include "inhouse/templates/TemplatePlugins.h"

void InstallButtonTemplatePlugins() {}
