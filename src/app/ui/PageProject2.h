#pragma once

#include "model/ComInfo.h"
#include "platform/ui/PropertyPage.h"

#include <QPixmap>

#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The new-project wizard's device page, one for each serial port: the
// device on the port ("1129"), the station number ("1323", label "1306")
// when the device asks for one, the port settings button ("9040") with
// their summary ("24004") in the settings group ("9370"), and the page
// title ("16009"). The slave and expansion pages offer "none" first.
class CPageProject2 final : public CPropertyPage
{
public:
    explicit CPageProject2(QWidget* parent = nullptr);

    static constexpr int IDD = 194;

    // 0 main port, 1 slave port, 2 expansion port.
    void SetPortKind(int kind) { m_portKind = kind; }
    int PortKind() const { return m_portKind; }

    // The device's position in Device.ini order from 0; -1 for none or a
    // page never shown.
    std::string GetSelectedIndexText() const { return std::to_string(m_chosenIndex); }
    int SelectedIndex() const { return m_chosenIndex; }
    // "\Device\<name>"; empty for none or a page never shown.
    std::string GetDeviceFolder() const;
    void CopyComInfo(ComInfo& out) const { out = m_comInfo; }
    const ComInfo& GetComInfo() const { return m_comInfo; }

    // "<baud>, <data bits>, <parity>, <stop bits>".
    static QString Summary(const ComInfo& info);

    void OnInitDialog() override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    bool OnWizardFinish() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The typed station into the port settings; false (with a message
    // naming the field and the device's range) when the device cannot take it.
    bool TakeStation();
    void OnSelChange();
    void OnPortSettings();
    int PagePosition() const;

    QComboBox* m_combo = nullptr;
    QLineEdit* m_station = nullptr;
    QLabel* m_stationLabel = nullptr;
    QPushButton* m_settings = nullptr;
    QLabel* m_summary = nullptr;
    QGroupBox* m_group = nullptr;
    QLabel* m_title = nullptr;
    std::vector<std::string> m_iniStored; // per device, Device.ini order
    std::vector<std::string> m_iniHost;
    std::string m_chosenStored;
    QPixmap m_background;
    QRect m_pictureRect;
    QPixmap m_devicePicture;
    int m_chosenIndex = -1;
    // The stations the chosen device answers to ([StationNo]
    // "DeviceMinStationNo" and "DeviceMaxStationNo"; a device that gives
    // neither takes what the 16-bit field holds).
    int m_minStation = 0;
    int m_maxStation = 0xFFFF;
    int m_portKind = 0;
    ComInfo m_comInfo;
};
