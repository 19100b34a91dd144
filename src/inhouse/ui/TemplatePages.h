#pragma once

// Registers the pages of the built-in template plug-ins with the widget sheet
// service (start-up, and tests that open template units' dialogs).
void RegisterTemplatePages();

// One per family of templates (inhouse/templates/TemplatePlugins.h).
void RegisterButtonTemplatePages();
void RegisterTextTemplatePages();
void RegisterGaugeTemplatePages();
void RegisterChartTemplatePages();
