#include "inhouse/templates/TemplatePlugins.h"

void InstallTextTemplatePlugins() {}
