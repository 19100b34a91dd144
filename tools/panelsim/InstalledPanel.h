#pragma once

#include <optional>
#include <string>
#include <vector>

#include "transfer/sim/PanelSimulator.h"

// A panel model of the installation, as the simulated panel answers for it:
// its model code and the versions its panel files name (the model's hmi.ini
// with its series' defaults, the panel folder's descript.ini), so that a
// download of a project for that model goes through as on a panel that runs
// the installation's own firmware.
class CInstalledPanel
{
public:
    // What the command line sets instead of the installation's values.
    struct SOverrides
    {
        std::optional<int> panelVersion;   // normal panels: the firmware generation
        std::optional<int> driver;         // normal panels: the driver number
        std::optional<int> driverVersion;  // normal panels: the driver version
        std::optional<int> hardware;       // Windows CE: the hardware version; older normal panels: the lowest
        std::optional<std::string> text;   // the version text the panel reports
    };

    // How the panel is reached.
    enum class ELink { Serial, Usb, WindowsCe };

    // The models a panel reached over `link` can be: the Windows CE models
    // over their USB-serial link, the USB families over the USB link, and
    // every model but the Windows CE ones over a serial port.
    static std::vector<std::string> ModelNames(const std::string& programDir, ELink link);

    // Finds a model by its folder name ("TK30-S5", any case) or its model
    // code ("31"). False, with the reason, when the installation has none.
    bool Find(const std::string& programDir, const std::string& model, std::string& error);

    const std::string& Name() const { return m_name; }
    int ModelCode() const { return m_modelCode; }
    bool IsWindowsCe() const;

    // The panel information the simulated panel answers with.
    void Fill(CPanelSimulator::Content& content, const SOverrides& overrides) const;
    // One line that says what the panel answers as.
    std::string Describe(const CPanelSimulator::Content& content) const;

private:
    int HmiInt(const char* section, const std::string& key, int def = 0) const;
    int DescriptInt(const char* section, const char* key) const;
    int FirstDriver() const;

    std::string m_programDir;
    std::string m_stored; // "\Panel\<series>\<model>"
    std::string m_name;
    int m_modelCode = 0;
};
