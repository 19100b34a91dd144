#pragma once

// The built-in plug-ins of the installation's template units, one install
// function per family of templates (see app/templates/TemplateLibrary.h for
// the plug-in name each template type uses). Called at start-up by
// InstallBuiltInTemplatePlugins.
void InstallButtonTemplatePlugins();
void InstallTextTemplatePlugins();
void InstallGaugeTemplatePlugins();
void InstallChartTemplatePlugins();
