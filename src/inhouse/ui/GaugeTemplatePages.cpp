#include "inhouse/ui/TemplatePages.h"

void RegisterGaugeTemplatePages() {}
