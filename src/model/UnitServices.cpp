#include "model/UnitServices.h"

#include "platform/Dc.h"

namespace {

// Until the main window hands over its own font, labels are measured in the
// font a drawing context starts with, which is the font the editor draws
// them in, so a placed action fits its label without any window.
SUnitServices DefaultServices()
{
    SUnitServices services;
    services.measureText = [](const std::string& text) { return CDC().GetTextExtent(text); };
    return services;
}

SUnitServices g_unitServices = DefaultServices();

} // namespace

SUnitServices& UnitServices() { return g_unitServices; }

void ResetUnitServices() { g_unitServices = DefaultServices(); }
