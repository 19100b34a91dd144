/*
 * Runs the new project wizard and gathers what was entered into one SNewProjectChoices. The
 * constructor hands the pages to m_sheet and keeps plain pointers to them, through which Choices
 * reads the values after Run. StoreChoices then writes part of the result to the option file.
 */
#include "app/ui/NewProjectWizard.h"

#include "app/ui/PageProject1.h"
#include "app/ui/PageProject2.h"
#include "app/ui/PageProject3.h"
#include "app/ui/PageProject4.h"
#include "platform/IniStore.h"
#include "platform/OptionFile.h"
#include "platform/ui/PropertySheet.h"

CNewProjectWizard::CNewProjectWizard(QWidget* parent)
    : m_sheet(std::make_unique<CPropertySheet>("Project wizard", parent))
{
    m_sheet->SetWizardMode();
    auto panel = std::make_unique<CPageProject1>();
    // The pointer is taken before std::move empties the unique_ptr; the same holds for the pages
    // below.
    m_panel = panel.get();
    m_sheet->AddPage(std::move(panel));
    // One page class serves three port kinds. The kind is also the index in m_devices and in the
    // choices, where StoreChoices saves 0 as Main, 1 as Slave and 2 as Expand.
    for (int kind = 0; kind < 3; ++kind) {
        auto page = std::make_unique<CPageProject2>();
        page->SetPortKind(kind);
        m_devices[kind] = page.get();
        m_sheet->AddPage(std::move(page));
    }
    auto remote = std::make_unique<CPageProject4>();
    m_remote = remote.get();
    m_sheet->AddPage(std::move(remote));
    auto final = std::make_unique<CPageProject3>();
    m_final = final.get();
    m_sheet->AddPage(std::move(final));
    m_sheet->resize(640, 420);
}

CNewProjectWizard::~CNewProjectWizard() = default;

// Any result other than ID_WIZFINISH counts as not finished.
bool CNewProjectWizard::Run()
{
    return m_sheet->DoModal() == ID_WIZFINISH;
}

SNewProjectChoices CNewProjectWizard::Choices() const
{
    SNewProjectChoices c;
    c.panelPath = m_panel->GetPanelPath();
    c.panelName = m_panel->GetPanelName();
    c.seriesIndex = m_panel->SeriesIndex();
    c.panelIndex = m_panel->ModelIndex();
    c.expandStates = m_panel->GetExpandStates();
    for (int kind = 0; kind < 3; ++kind) {
        c.devices[kind].index = m_devices[kind]->SelectedIndex();
        c.devices[kind].folder = m_devices[kind]->GetDeviceFolder();
        m_devices[kind]->CopyComInfo(c.devices[kind].comInfo);
    }
    c.remoteDevices.assign(m_remote->RemoteDevices().begin(), m_remote->RemoteDevices().end());
    c.remoteIp = m_remote->RemoteIp();
    c.remotePort = m_remote->RemotePort();
    c.projectName = m_final->ProjectName();
    return c;
}

void CNewProjectWizard::StoreChoices(const SNewProjectChoices& c)
{
    // Without an option file path nothing is stored.
    const std::string option = COptionFile::Path();
    if (option.empty())
        return;
    CIniStore::WriteString(option, "Panel", "SelectedSerialID", std::to_string(c.seriesIndex));
    CIniStore::WriteString(option, "Panel", "SelectedPanelID", std::to_string(c.panelIndex));
    CIniStore::WriteString(option, "Device", "MainSelectedItem", std::to_string(c.devices[0].index));
    CIniStore::WriteString(option, "Device", "SlaveSelectedItem", std::to_string(c.devices[1].index));
    // Every negative index is stored as -1, so -5 becomes "-1" while 4 becomes "4".
    CIniStore::WriteString(option, "Device", "ExpandSelectedItem",
                           c.devices[2].index < 0 ? std::string("-1") : std::to_string(c.devices[2].index));
    // One key per entry, numbered from 0: three states give Serial0, Serial1 and Serial2, and an
    // empty list writes none.
    for (size_t i = 0; i < c.expandStates.size(); ++i)
        CIniStore::WriteString(option, "SerialExpand", "Serial" + std::to_string(i),
                               std::to_string(c.expandStates[i]));
}
