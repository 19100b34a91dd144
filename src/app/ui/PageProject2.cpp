/*
 * Lets the user choose the device on one serial port, with its station number and port settings.
 * OnInitDialog fills the list and restores the last choice; OnSelChange then loads the device's
 * settings into m_comInfo, its station range and its picture. TakeStation carries the typed number
 * into m_comInfo before the port settings dialog opens and before Next or Finish. SetPortKind has
 * to come before OnInitDialog, since the kind decides the title, the remembered key and whether a
 * none entry comes first.
 */
#include "app/ui/PageProject2.h"

#include "app/ui/WizardPicture.h"
#include "app/ui/WizardSheet.h"
#include "inhouse/FunctionLibrary.h"
#include "inhouse/LanguageLibrary.h"
#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/WholeNumber.h"
#include "model/WizardInstall.h"
#include "platform/CodePage.h"
#include "platform/IniStore.h"
#include "platform/OptionFile.h"
#include "platform/ui/PropertySheet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const kRememberKeys[] = {"MainSelectedItem", "SlaveSelectedItem", "ExpandSelectedItem"};
const unsigned kTitleStrings[] = {57890, 57891, 58114};

// What the page hands on while no device has been chosen. Summary shows it as 9600, 8, the text
// for parity 0, and 1, since StopBits 0 stands for one stop bit.
ComInfo DefaultComInfo()
{
    ComInfo c;
    c.BaudRate = 9600;
    c.DataBits = 8;
    c.Parity = 0;
    c.StopBits = 0;
    c.WaitTime = 0;
    c.StationNo = 0;
    c.IsSend = 1;
    c.ExchangeWord = 0;
    c.Retry = 3;
    c.Reserved = 0;
    c.RcvTimeOut = 1000;
    return c;
}

// The leading decimal number of a text, 0 when it has none (as "%d"
// reads), held at the 64-bit limits rather than wrapped.
long long LeadingNumber(const QString& text)
{
    long long value = 0;
    return PageFieldCheck::LeadingNumber(text, 10, value) ? value : 0;
}

} // namespace

CPageProject2::CPageProject2(QWidget* parent)
    : CPropertyPage(tr("Device"), parent)
    , m_comInfo(DefaultComInfo())
{
    setObjectName(QString::number(IDD));
    m_background = CWizardPicture::Background();
    m_pictureRect = CWizardPicture::PictureRect(m_background);
}

// Kinds 0, 1 and 2 give positions 1, 2 and 3; the remote-device page follows at 4.
int CPageProject2::PagePosition() const
{
    return m_portKind + 1;
}

std::string CPageProject2::GetDeviceFolder() const
{
    // Cuts the file name off: "\Device\Abc\Abc.ini" gives "\Device\Abc". The empty path of the
    // none entry has no backslash and gives an empty folder.
    const size_t slash = m_chosenStored.rfind('\\');
    return slash == std::string::npos ? std::string() : m_chosenStored.substr(0, slash);
}

// A parity or stop-bits code outside 0 to 2 leaves its place blank, with the commas kept.
QString CPageProject2::Summary(const ComInfo& info)
{
    QString parity;
    if (info.Parity >= 0 && info.Parity <= 2)
        parity = CLanguageLibrary::LoadString(58038 + static_cast<unsigned>(info.Parity));
    static const char* const stops[] = {"1", "1.5", "2"};
    const QString stop = info.StopBits >= 0 && info.StopBits <= 2 ? stops[info.StopBits] : "";
    return QString("%1, %2, ").arg(info.BaudRate).arg(info.DataBits) + parity + ", " + stop;
}

void CPageProject2::OnInitDialog()
{
    m_title = new QLabel(this);
    m_title->setObjectName("16009");
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_combo = new QComboBox(this);
    m_combo->setObjectName("1129");
    m_station = new QLineEdit(this);
    m_station->setObjectName("1323");
    m_stationLabel = new QLabel(tr("&Station number:"), this);
    m_stationLabel->setObjectName("1306");
    m_stationLabel->setBuddy(m_station);
    m_group = new QGroupBox(tr("Port settings"), this);
    m_group->setObjectName("9370");
    m_summary = new QLabel(m_group);
    m_summary->setObjectName("24004");
    m_settings = new QPushButton(tr("&Port Settings..."), m_group);
    m_settings->setObjectName("9040");
    auto* groupLayout = new QHBoxLayout(m_group);
    groupLayout->addWidget(m_summary, 1);
    groupLayout->addWidget(m_settings);

    auto* deviceLabel = new QLabel(tr("&Device:"), this);
    deviceLabel->setBuddy(m_combo);
    auto* stationRow = new QHBoxLayout;
    stationRow->addWidget(m_stationLabel);
    stationRow->addWidget(m_station);
    stationRow->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(m_title);
    right->addWidget(deviceLabel);
    right->addWidget(m_combo);
    right->addLayout(stationRow);
    right->addWidget(m_group);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addSpacing(m_pictureRect.right() + 10);
    layout->addLayout(right, 1);
    setMinimumHeight(m_pictureRect.bottom() + 10);

    // 1.
    m_station->setText("0");
    // 2.
    const std::vector<CWizardInstall::SDevice> devices = CWizardInstall::Devices();
    const int count = static_cast<int>(devices.size());
    const std::string option = COptionFile::Path();
    // A kind outside the two tables is read as 0, which keeps both lookups in bounds.
    const int kind = m_portKind >= 0 && m_portKind <= 2 ? m_portKind : 0;
    int index = option.empty() ? -1 : CIniStore::ReadInt(option, "device", kRememberKeys[kind], -1);
    if (index < -1)
        index = -1;
    // With five devices a remembered 7 becomes 4, the last one; with no devices it becomes -1.
    if (index >= count)
        index = count - 1;
    // 3.
    if (kind != 0) {
        // The none entry takes row 0 and moves device n to row n + 1, so a remembered 2 selects
        // row 3 and -1 selects none.
        m_combo->addItem(CLanguageLibrary::LoadString(399));
        ++index;
    }
    // 4.
    if (index < 0)
        index = 0;
    // 5.
    for (const CWizardInstall::SDevice& d : devices) {
        m_iniStored.push_back(d.iniStored);
        m_iniHost.push_back(d.iniHost);
        m_combo->addItem(CCodePage::ToQString(d.caption));
    }
    // 6.
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { OnSelChange(); });
    connect(m_settings, &QPushButton::clicked, this, [this] { OnPortSettings(); });
    {
        // Qt selects row 0 itself when the first entry comes in, and setting the same row again
        // sends no signal. So the signal is blocked and OnSelChange called once by hand. An empty
        // list gets -1.
        const QSignalBlocker block(m_combo);
        m_combo->setCurrentIndex(index < m_combo->count() ? index : -1);
    }
    OnSelChange();
    // 7.
    m_title->setText(CLanguageLibrary::LoadString(kTitleStrings[kind]));
}

void CPageProject2::OnSelChange()
{
    // Turns the row back into a device position: on the slave page row 3 is device 2, and row 0
    // gives -1.
    m_chosenIndex = m_combo->currentIndex() - (m_portKind != 0 ? 1 : 0);
    QWidget* const parts[] = {m_station, m_stationLabel, m_settings, m_summary, m_group};
    if (m_chosenIndex < 0 || m_chosenIndex >= static_cast<int>(m_iniStored.size())) {
        // The none entry (or an empty device list).
        m_chosenIndex = -1;
        for (QWidget* w : parts)
            w->hide();
        // With the path empty GetDeviceFolder returns nothing. m_comInfo keeps its last values, so
        // the index tells whether they belong to a device.
        m_chosenStored.clear();
        m_devicePicture = QPixmap();
        update(m_pictureRect);
        return;
    }
    // The none entry may have hidden these. The station field and its label are settled further
    // down, after the ini file has been asked.
    for (QWidget* w : parts)
        w->show();
    const size_t i = static_cast<size_t>(m_chosenIndex);
    m_chosenStored = m_iniStored[i];
    const std::string& ini = m_iniHost[i];
    if (!ini.empty())
        m_comInfo = ComInfo::FromDeviceIni(ini);
    else {
        // A device without an ini path gets ComInfo's own defaults with these three fields set.
        ComInfo fallback;
        fallback.IsSend = 1;
        fallback.Retry = 3;
        fallback.RcvTimeOut = 1000;
        m_comInfo = fallback;
    }
    m_comInfo.Reserved = 0;
    // The field shows the station the port settings hold (the device's
    // default): Next takes the field, so both agree.
    m_station->setText(QString::number(m_comInfo.StationNo));
    const bool withStation = !ini.empty() && CIniStore::ReadInt(ini, "StationNo", "PanelWithStationNo", 0) != 0;
    m_minStation = ini.empty() ? 0 : CIniStore::ReadInt(ini, "StationNo", "DeviceMinStationNo", 0);
    m_maxStation = ini.empty() ? 0 : CIniStore::ReadInt(ini, "StationNo", "DeviceMaxStationNo", 0);
    // A pair that gives no usable range opens the full 16 bits: 0 to 0, 31 to 1 and 1 to 70000 all
    // become 0 to 65535, while 1 to 31 stays.
    if ((m_minStation == 0 && m_maxStation == 0) || m_minStation > m_maxStation || m_minStation < 0 ||
        m_maxStation > 0xFFFF)
        m_minStation = 0, m_maxStation = 0xFFFF;
    m_station->setVisible(withStation);
    m_stationLabel->setVisible(withStation);
    m_summary->setText(Summary(m_comInfo));
    // The device's picture: "<name>.bmp" beside its ini file.
    std::string picture = m_chosenStored;
    // Relies on the stored path ending in a dot and three letters, as ".ini" does.
    picture.replace(picture.size() - 4, 4, ".bmp");
    m_devicePicture = CWizardPicture::Load(CWizardInstall::Find(picture));
    update(m_pictureRect);
}

void CPageProject2::OnPortSettings()
{
    const CFunctionLibrary* library = CFunctionLibrary::Current();
    if (!library || !library->HasExport("_OnComInfoSet@8"))
        return;
    // The field's station goes into the settings dialog, and what the dialog
    // set comes back into the field.
    if (!TakeStation())
        return;
    // A result of 0 leaves the summary and the station field as they were.
    if (library->OnComInfoSet(m_comInfo, this) != 0) {
        m_summary->setText(Summary(m_comInfo));
        m_station->setText(QString::number(m_comInfo.StationNo));
    }
}

bool CPageProject2::OnSetActive()
{
    // Finish is offered here too, so later pages may not have been shown; their getters then
    // answer with the initial values.
    if (CPropertySheet* sheet = GetSheet())
        sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_FINISH);
    return true;
}

// m_comInfo changes after the checks have passed. With a range of 1 to 31 a shown 40 is refused,
// while a hidden 40 goes on.
bool CPageProject2::TakeStation()
{
    // A hidden field holds the device's default, which the user cannot
    // change here; it goes on as it is, in the field's 16 bits. A shown one
    // is taken only as a whole number ("12abc" is refused, not read as 12).
    const bool checked = !m_station->isHidden() && m_chosenIndex >= 0;
    long long station = 0;
    if (!PageFieldCheck::WholeNumber(m_station->text(), 10, station)) {
        if (checked)
            return PageFieldCheck::RefuseTyped(m_station, m_minStation, m_maxStation);
        // Reached with a hidden field alone: its leading digits count, or 0 when it has none.
        station = LeadingNumber(m_station->text());
    }
    if (checked && !PageFieldCheck::InRange(m_station, station, m_minStation, m_maxStation))
        return false;
    // A hidden field has skipped the device's range, so this test is what keeps the cast below
    // from cutting bits off.
    if (station < 0 || station > 0xFFFF)
        return PageFieldCheck::Refuse(m_station, 0, 0xFFFF);
    m_comInfo.StationNo = static_cast<uint16_t>(station);
    return true;
}

int CPageProject2::OnWizardNext()
{
    if (!TakeStation())
        return -1;
    return CWizardSheet::StepNext(GetSheet(), PagePosition());
}

// Finish here takes the station typed on this page, as Next would, so that
// the project gets what the field shows.
bool CPageProject2::OnWizardFinish() { return !IsInitialized() || TakeStation(); }

// Back does not take the station, so an unfinished number cannot hold the user here.
int CPageProject2::OnWizardBack()
{
    return CWizardSheet::StepBack(GetSheet(), PagePosition());
}

void CPageProject2::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CWizardPicture::Paint(painter, m_pictureRect, m_background, m_devicePicture);
}
