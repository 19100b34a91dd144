#pragma once

#include <QSize>

#include <functional>
#include <string>

// What units need of the application that the model does not hold itself.
// The application wires these at start-up; tests set what they need and call
// ResetUnitServices() afterwards. Unset services answer neutrally;
// measureText has a default (below).
struct SUnitServices
{
    // Text of a language-library string id; "" when unknown.
    std::function<std::string(int id)> loadString;
    // Extent of a text in the font of the application's main window. By
    // default the font a drawing context starts with; the main window may
    // replace it with its own.
    std::function<QSize(const std::string& text)> measureText;

    std::string LoadString(int id) const { return loadString ? loadString(id) : std::string(); }
};

// The one instance.
SUnitServices& UnitServices();
void ResetUnitServices();
