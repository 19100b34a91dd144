#include "inhouse/ui/TemplatePages.h"

void RegisterTextTemplatePages() {}
