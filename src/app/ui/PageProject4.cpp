/*
 * Collects the devices a panel reaches over the network, with the address and port of the remote
 * server. m_list shows one row per record, and m_entryRecord maps the row to its element in
 * m_records, so the three have to change together. Add and Change both get their record from
 * TakeRecord, which checks the fields, while selecting a row copies its record back into them.
 * Address and port are taken on Next, and Finish goes through the same step.
 */
#include "app/ui/PageProject4.h"

#include "app/ui/PageProject1.h"
#include "app/ui/WizardPicture.h"
#include "app/ui/WizardSheet.h"
#include "inhouse/LanguageLibrary.h"
#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/WholeNumber.h"

#include "platform/TypedText.h"
#include "model/WizardInstall.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "platform/ui/PropertySheet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// "%x" after "0x": hexadecimal digits up to the first other character.
uint32_t ReadHex(const QString& text)
{
    // Eight digits just fill the 32 bits, which is why TakeRecord reads the id in two halves. A
    // text that starts with another character gives 0.
    uint32_t value = 0;
    for (const QChar c : text) {
        const int d = c.isDigit() ? c.digitValue()
                      : (c >= 'a' && c <= 'f') ? c.unicode() - 'a' + 10
                      : (c >= 'A' && c <= 'F') ? c.unicode() - 'A' + 10
                                               : -1;
        if (d < 0)
            break;
        // "1f" gives 1, then 1 * 16 + 15 = 31.
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return value;
}

} // namespace

CPageProject4::CPageProject4(QWidget* parent)
    : CPropertyPage(tr("Remote devices"), parent)
{
    setObjectName(QString::number(IDD));
    m_background = CWizardPicture::Background();
    m_pictureRect = CWizardPicture::PictureRect(m_background);
}

// Writes the address after all four parts have passed; on failure the caller's value stays as it
// was.
bool CPageProject4::ParseAddress(const QString& text, uint32_t& address)
{
    const QStringList parts = text.trimmed().split('.');
    if (parts.size() != 4)
        return false;
    uint32_t out = 0;
    for (const QString& part : parts) {
        // Every part is a number: "1..2.3" is no address (not 1.0.2.3).
        long long v = 0;
        // WholeNumber takes a leading plus, as the port field allows, so an address part has to
        // rule it out here.
        if (!PageFieldCheck::WholeNumber(part, 10, v) || part.trimmed().startsWith('+') || v < 0 || v > 255)
            return false;
        out = (out << 8) | static_cast<uint32_t>(v);
    }
    address = out;
    return true;
}

QString CPageProject4::AddressText(uint32_t a)
{
    return QString("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

void CPageProject4::OnInitDialog()
{
    m_netId = new QLineEdit(this);
    m_netId->setObjectName("1323");
    m_netId->setPlaceholderText("0123456789abcdef");
    m_netName = new QLineEdit(this);
    m_netName->setObjectName("1000");
    // This limit counts characters. A character can take more than one byte in the code page, so
    // TakeRecord checks the length again in bytes.
    m_netName->setMaxLength(static_cast<int>(RemoteDeviceRecord::kMaxNetName));
    m_device = new QComboBox(this);
    m_device->setObjectName("9512");
    m_address = new QLineEdit(this);
    m_address->setObjectName("9514");
    m_address->setValidator(new QRegularExpressionValidator(
        QRegularExpression(R"(^\s*\d{0,3}\.\d{0,3}\.\d{0,3}\.\d{0,3}\s*$)"), m_address));
    m_port = new QLineEdit(this);
    m_port->setObjectName("9471");
    m_list = new QListWidget(this);
    m_list->setObjectName("1129");
    auto* add = new QPushButton(tr("&Add"), this);
    add->setObjectName("3003");
    auto* modify = new QPushButton(tr("&Change"), this);
    modify->setObjectName("9509");
    auto* remove = new QPushButton(tr("&Remove"), this);
    remove->setObjectName("9510");

    auto* form = new QFormLayout;
    form->addRow(tr("Net &id:"), m_netId);
    form->addRow(tr("Net na&me:"), m_netName);
    form->addRow(tr("&Device:"), m_device);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(modify);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    auto* server = new QFormLayout;
    server->addRow(tr("Remote &server address:"), m_address);
    server->addRow(tr("Remote server &port:"), m_port);
    // The panel's picture at the left, as on the other pages.
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(tr("Devices the panel reaches over the network:"), this));
    right->addLayout(form);
    right->addLayout(buttons);
    right->addWidget(m_list, 1);
    right->addLayout(server);
    auto* layout = new QHBoxLayout(this);
    layout->addSpacing(m_pictureRect.right() + 10);
    layout->addLayout(right, 1);
    setMinimumHeight(m_pictureRect.bottom() + 10);

    for (const CWizardInstall::SDevice& d : CWizardInstall::Devices()) {
        // Folders and captions are added in step, so a row of the combo box is also the index into
        // m_deviceFolders.
        m_deviceFolders.push_back(d.Folder());
        m_device->addItem(CCodePage::ToQString(d.caption));
    }
    // Qt selects the first entry added; -1 takes that back, so that the user has to choose a
    // device.
    m_device->setCurrentIndex(-1);
    m_address->setText(AddressText(m_remoteIp));
    m_port->setText(QString::number(m_remotePort));

    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(modify, &QPushButton::clicked, this, [this] { OnModify(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnListSelChange(); });
}

bool CPageProject4::OnSetActive()
{
    // Finish here makes the project as the final page would, with its
    // proposed name, like Finish on a device page.
    if (CPropertySheet* sheet = GetSheet()) {
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_FINISH);
        const CPageProject1* panel = CWizardSheet::PanelPage(sheet);
        // Fetched on each activation, since the user may have gone back and chosen another panel.
        m_picture = panel ? panel->GetPreview() : QPixmap();
    }
    update(m_pictureRect);
    return true;
}

// A page that was not built has no fields to check and lets Finish pass. Otherwise the step of
// Next runs, so that the typed address and port are stored.
bool CPageProject4::OnWizardFinish() { return !IsInitialized() || OnWizardNext() == 0; }

void CPageProject4::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CWizardPicture::Paint(painter, m_pictureRect, m_background, m_picture);
}

// Checks the fields in order and stops with a message at the first that fails; record and listText
// are filled after the last check. Add passes true for both flags. Change passes false, so it
// takes no dashed id and leaves the focus where it is.
bool CPageProject4::TakeRecord(bool rewriteDashes, bool moveFocus, RemoteDeviceRecord& record, QString& listText)
{
    auto refuse = [&](const QString& text, QWidget* focus) {
        CMessageService::MessageBox(text, MB_OK | MB_ICONSTOP);
        if (moveFocus && focus)
            focus->setFocus();
        return false;
    };
    QString id = m_netId->text();
    // 1. Eight two-digit groups joined by "-".
    if (rewriteDashes && id.size() == 23) {
        // Length 23 is sixteen digits and seven dashes. The pattern would allow one-digit groups,
        // but with that length all eight must have two.
        static const QRegularExpression groups("^([0-9A-Fa-f]{1,2})-([0-9A-Fa-f]{1,2})-([0-9A-Fa-f]{1,2})-([0-9A-Fa-f]{1,2})-"
                                               "([0-9A-Fa-f]{1,2})-([0-9A-Fa-f]{1,2})-([0-9A-Fa-f]{1,2})-([0-9A-Fa-f]{1,2})$");
        const QRegularExpressionMatch m = groups.match(id);
        if (!m.hasMatch())
            return refuse(CLanguageLibrary::LoadString(58085), m_netId);
        QString digits;
        // Two digits with a leading zero keep the places: "0A-1B-..." becomes "0a1b...", sixteen
        // characters in all, as the length check below asks.
        for (int g = 1; g <= 8; ++g)
            digits += QString("%1").arg(m.captured(g).toUInt(nullptr, 16), 2, 16, QChar('0'));
        id = digits.toLower();
    }
    // 2.
    if (id.size() != static_cast<qsizetype>(RemoteDeviceRecord::kNetIdLength))
        return refuse(CLanguageLibrary::LoadString(58085), m_netId);
    // 3.
    if (ReadHex(id.left(8)) == 0 && ReadHex(id.mid(8)) == 0)
        return refuse(CLanguageLibrary::LoadString(58085), m_netId);
    // The id's characters go to the panel as the code page's bytes, in a
    // field of 16 that ends at a zero: each must be one byte, none a zero.
    std::string idBytes;
    QString message;
    if (CTypedText::Refused(
            CTypedText::Convert(id, idBytes, RemoteDeviceRecord::kNetIdLength, tr("Net id"), &message)))
        return refuse(message, m_netId);
    // 4.
    const QString name = m_netName->text();
    if (name.isEmpty())
        return refuse(CLanguageLibrary::LoadString(58086), m_netName);
    std::string nameBytes;
    if (CTypedText::Refused(
            CTypedText::Convert(name, nameBytes, RemoteDeviceRecord::kMaxNetName, tr("Net name"), &message)))
        return refuse(message, m_netName);
    // 5.
    const int device = m_device->currentIndex();
    // The index is -1 until a device is chosen.
    if (device < 0 || device >= static_cast<int>(m_deviceFolders.size()))
        return refuse("Please set a device!", m_device);
    const std::string& path = m_deviceFolders[static_cast<size_t>(device)];
    if (path.size() > RemoteDeviceRecord::kMaxDevicePath)
        return refuse(tr("The device's folder name is too long."), m_device);
    // 6.
    record.netId = idBytes;
    record.netName = nameBytes;
    record.devicePath = path;
    // The row's text is for display; OnListSelChange goes back to the record and does not take
    // this text apart.
    listText = name + ":" + m_device->currentText();
    return true;
}

// Stores the record and its pointer before the row is made current: setCurrentRow sends the signal
// that makes OnListSelChange look the row up in m_entryRecord.
void CPageProject4::AppendRecord(const RemoteDeviceRecord& record, const QString& text)
{
    m_records.push_back(record);
    // The pointer stays in use until the record is deleted, so m_records must be a container that
    // keeps its elements in place when others are added or removed.
    m_entryRecord.push_back(&m_records.back());
    m_list->addItem(text);
    m_list->setCurrentRow(m_list->count() - 1);
}

void CPageProject4::OnAdd()
{
    RemoteDeviceRecord record;
    QString text;
    if (!TakeRecord(true, true, record, text))
        return;
    // A dashed id is shown in its sixteen-character form from here on, the one that Change
    // accepts.
    if (m_netId->text() != CCodePage::ToQString(record.netId))
        m_netId->setText(CCodePage::ToQString(record.netId));
    AppendRecord(record, text);
}

void CPageProject4::OnModify()
{
    // Without a device the button changes nothing; the other checks speak.
    if (m_device->currentIndex() < 0) {
        CMessageService::MessageBox("Please set a device!", MB_OK | MB_ICONSTOP);
        return;
    }
    RemoteDeviceRecord record;
    QString text;
    if (!TakeRecord(false, false, record, text))
        return;
    const int row = m_list->currentRow();
    // With no current row there is nothing to replace, and Change works like Add.
    if (row < 0) {
        AppendRecord(record, text);
        return;
    }
    // Overwriting through the pointer keeps the record's place in m_records and the pointer in
    // m_entryRecord valid.
    RemoteDeviceRecord* target = m_entryRecord[static_cast<size_t>(row)];
    *target = record;
    // Taking the row out moves the current row to a neighbour, whose record would otherwise be
    // loaded over the typed fields. takeItem gives up ownership, hence the delete.
    const QSignalBlocker block(m_list);
    delete m_list->takeItem(row);
    m_list->insertItem(row, text);
    m_list->setCurrentRow(row);
}

void CPageProject4::OnDelete()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    RemoteDeviceRecord* target = m_entryRecord[static_cast<size_t>(row)];
    // Compares addresses, not contents, so that one of two equal records can go while the other
    // stays. The pointer is dead after this, and its entry is erased at once.
    m_records.remove_if([target](const RemoteDeviceRecord& r) { return &r == target; });
    m_entryRecord.erase(m_entryRecord.begin() + row);
    {
        // m_entryRecord is already one shorter than the list here, so a signal sent while the row
        // is taken out would look up the wrong record.
        const QSignalBlocker block(m_list);
        delete m_list->takeItem(row);
    }
    if (m_list->count() == 0) {
        m_list->setCurrentRow(-1);
        return;
    }
    // The row that moved up is selected, or the last one: deleting row 0 of three selects row 0
    // again, deleting row 2 selects row 1.
    m_list->setCurrentRow(row < m_list->count() ? row : m_list->count() - 1);
    // takeItem may already have moved the current row there under the blocker, and setCurrentRow
    // then sends no signal, so the fields are loaded by hand.
    OnListSelChange();
}

void CPageProject4::OnListSelChange()
{
    const int row = m_list->currentRow();
    // Without a row the fields keep what they show.
    if (row < 0 || row >= static_cast<int>(m_entryRecord.size()))
        return;
    const RemoteDeviceRecord& r = *m_entryRecord[static_cast<size_t>(row)];
    m_netId->setText(CCodePage::ToQString(r.netId));
    m_netName->setText(CCodePage::ToQString(r.netName));
    for (size_t i = 0; i < m_deviceFolders.size(); ++i) {
        // Folders are compared without regard to case. When none matches, the combo box keeps its
        // choice.
        if (QString::fromStdString(m_deviceFolders[i]).compare(QString::fromStdString(r.devicePath),
                                                               Qt::CaseInsensitive) == 0) {
            m_device->setCurrentIndex(static_cast<int>(i));
            break;
        }
    }
}

// Clearing the row sends OnModify into its append branch. The focus can arrive before OnInitDialog
// has made the list, hence the null check.
void CPageProject4::focusInEvent(QFocusEvent* event)
{
    // The page itself took the focus: the next change appends.
    if (m_list)
        m_list->setCurrentRow(-1);
    CPropertyPage::focusInEvent(event);
}

int CPageProject4::OnWizardNext()
{
    // The address and the port go on as typed or not at all: a number of
    // the address beyond a byte, or a port beyond 16 bits, is refused
    // rather than stored as 0.0.0.0 or cut.
    uint32_t address = 0;
    if (!ParseAddress(m_address->text(), address)) {
        // Four numbers, one past a byte: the range says what is wrong.
        const QStringList parts = m_address->text().trimmed().split('.');
        bool numbers = parts.size() == 4;
        for (const QString& part : parts) {
            long long v = 0;
            numbers = numbers && PageFieldCheck::WholeNumber(part, 10, v);
        }
        if (numbers)
            return PageFieldCheck::Refuse(m_address, 0, 255) ? 0 : -1;
        CMessageService::MessageBox(tr("%1: Enter four numbers from 0 to 255 joined by dots.")
                                        .arg(PageFieldCheck::FieldName(m_address).remove('&').remove(':')),
                                    MB_OK | MB_ICONEXCLAMATION);
        m_address->setFocus();
        m_address->selectAll();
        return -1;
    }
    // The port reads as the other whole-number fields do ("+502" is 502).
    long long port = 0;
    if (!PageFieldCheck::WholeNumber(m_port->text(), 10, port))
        return PageFieldCheck::RefuseTyped(m_port, 1, 0xFFFF) ? 0 : -1;
    if (!PageFieldCheck::InRange(m_port, port, 1, 0xFFFF))
        return -1;
    // Stored together once both fields have passed, so a refused port leaves the earlier address
    // in place as well.
    m_remoteIp = address;
    m_remotePort = int(port);
    return 0;
}

int CPageProject4::OnWizardBack()
{
    // This page's position, behind the device pages at 1 to 3.
    return CWizardSheet::StepBack(GetSheet(), 4);
}
