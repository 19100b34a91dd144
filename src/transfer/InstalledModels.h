#pragma once

#include <string>
#include <vector>

// One panel model of an installation: Panel/<series>/<model>/hmi.ini.
struct SInstalledModel
{
    std::string series;
    std::string model;
    std::string hmiIni; // the host path of its hmi.ini

    // "\Panel\<series>\<model>", as a project stores its panel.
    std::string Stored() const { return "\\Panel\\" + series + "\\" + model; }
};

// Every panel model of the installation in `programDir`, folder and file
// names matched in any case, sorted by model name. Empty when the folder has
// no panels or cannot be read.
std::vector<SInstalledModel> ListInstalledModels(const std::string& programDir);
