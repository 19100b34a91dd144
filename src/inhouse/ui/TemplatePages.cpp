/*
 * Runs the button, text, gauge and chart page registrations in turn.
 */
#include "inhouse/ui/TemplatePages.h"

void RegisterTemplatePages()
{
    RegisterButtonTemplatePages();
    RegisterTextTemplatePages();
    RegisterGaugeTemplatePages();
    RegisterChartTemplatePages();
}
