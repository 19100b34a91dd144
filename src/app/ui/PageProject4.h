#pragma once

#include "app/RemoteDeviceRecord.h"
#include "platform/ui/PropertyPage.h"

#include <QPixmap>
#include <QRect>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The new-project wizard's remote-device page: the devices the panel reaches
// over the network, each with its net id ("1323", 16 hexadecimal digits),
// its net name ("1000") and its device ("9512"), listed in "1129" and added,
// changed and removed with "3003", "9509" and "9510"; and the remote
// server's address ("9514") and port ("9471").
class CPageProject4 final : public CPropertyPage
{
public:
    explicit CPageProject4(QWidget* parent = nullptr);

    static constexpr int IDD = 9105;
    // The remote server proposed until the user types another.
    static constexpr uint32_t kDefaultRemoteIp = 0xC0A80001; // 192.168.0.1

    const std::list<RemoteDeviceRecord>& RemoteDevices() const { return m_records; }
    uint32_t RemoteIp() const { return m_remoteIp; }
    int RemotePort() const { return m_remotePort; }

    // "a.b.c.d" with the first number in the highest byte; false when the
    // text is not four numbers of 0 to 255.
    static bool ParseAddress(const QString& text, uint32_t& address);
    static QString AddressText(uint32_t address);

    void OnInitDialog() override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    int OnWizardBack() override;
    // Takes the remote server as Next would; false (the wizard stays) when
    // the address or the port is refused.
    bool OnWizardFinish() override;

    // The buttons' actions (also driven by tests through the buttons).
    void OnAdd();
    void OnModify();
    void OnDelete();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The checks shared by add and modify; false after telling the user.
    bool TakeRecord(bool rewriteDashes, bool moveFocus, RemoteDeviceRecord& record, QString& listText);
    void OnListSelChange();
    void AppendRecord(const RemoteDeviceRecord& record, const QString& text);

    QLineEdit* m_netId = nullptr;
    QLineEdit* m_netName = nullptr;
    QComboBox* m_device = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QListWidget* m_list = nullptr;
    std::list<RemoteDeviceRecord> m_records;      // in list order
    std::vector<RemoteDeviceRecord*> m_entryRecord; // list entry -> record
    std::vector<std::string> m_deviceFolders;     // combo entry -> "\Device\<name>"
    uint32_t m_remoteIp = kDefaultRemoteIp;
    int m_remotePort = 502;
    QPixmap m_background;
    QRect m_pictureRect;
    QPixmap m_picture; // the panel page's preview
};
