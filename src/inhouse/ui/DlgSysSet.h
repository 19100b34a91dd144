#pragma once

#include "inhouse/SystemTemplateLibrary.h"
#include "model/ComInfo.h"

#include <QDialog>

#include <array>
#include <string>

class QComboBox;
class QLineEdit;
class QSpinBox;
struct SPanelSettingsBlock;

// The system template library's dialog: the project's panel model and the
// scaling of a panel change, the devices on the three ports with their port
// settings, the memory layout, the project texts and the multi-panel
// settings, and the system words (whose meaning is the panel firmware's).
// OK writes everything back into the block, the objects it points to and
// the ini paths. Controls carry names: "PanelModel", "ScalingMode",
// "MainDevice", "SlaveDevice", "ExpandDevice", "PFW_Number", "PSW_Visible",
// "PSW_Invisible", "CACHE_Number", "PSB_Size", "ProjectName", "ProjectTextB",
// "ProjectTextC", "MultiPanelMode", "MultiPanelStations", "HeadWord",
// "ShortA", "ShortB", "Param0" to "Param8".
class CDlgSysSet final : public QDialog
{
public:
    CDlgSysSet(SPanelSettingsBlock& block, CSystemTemplateLibrary::SIniPaths& paths, QWidget* parent = nullptr);

    void accept() override;

    // Makes this dialog the library's.
    static void Install();

private:
    // The values typed, checked against what the project and the panel keep;
    // false (with a message naming the field, on its page) when one cannot be kept.
    bool CheckValues();
    QWidget* PanelPage();
    QWidget* DevicePage();
    QWidget* MemoryPage();
    QWidget* ProjectPage();
    QWidget* WordsPage();

    SPanelSettingsBlock& m_block;
    CSystemTemplateLibrary::SIniPaths& m_paths;
    ComInfo m_ports[3]; // main, slave, expansion, as edited
    QComboBox* m_panel = nullptr;
    QComboBox* m_scaling = nullptr;
    QComboBox* m_devices[3] = {};
    std::array<QSpinBox*, 5> m_memory{};
    QLineEdit* m_name = nullptr;
    QLineEdit* m_textB = nullptr;
    QLineEdit* m_textC = nullptr;
    QComboBox* m_multiMode = nullptr;
    QLineEdit* m_stations = nullptr;
    QLineEdit* m_headWord = nullptr;
    QLineEdit* m_shortA = nullptr;
    QLineEdit* m_shortB = nullptr;
    std::array<QLineEdit*, 9> m_params{};
    // The name, the second and third texts and the stations as CheckValues
    // took them, in the project's code page.
    std::array<std::string, 4> m_texts;
};
