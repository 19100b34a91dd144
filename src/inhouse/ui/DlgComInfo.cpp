/*
 * Edits one port's communication settings in a modal dialog. The constructor copies the settings
 * into m_info and fills a control from each of them; Result lays the controls' values over that
 * copy. OnComInfoSet joins the two and writes to the caller's settings after OK alone, and Install
 * hands it to the function library.
 */
#include "inhouse/ui/DlgComInfo.h"

#include "inhouse/FunctionLibrary.h"
#include "inhouse/LanguageLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Selects the entry whose data is `value`; a value the list does not offer
// (an unusual device) is added so that OK keeps it.
void SelectData(QComboBox* combo, int value, const QString& text)
{
    // With a stored rate of 14400, findData gives -1, and a tenth entry "14400" is added after the
    // nine of BaudRates and selected.
    int index = combo->findData(value);
    if (index < 0) {
        combo->addItem(text, value);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

QSpinBox* Spin(QWidget* parent, const char* name, int min, int max, int value, const QString& suffix = {})
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(min, max);
    // Unlike SelectData, this does not keep a value outside the range: a Retry of 250 shows as
    // 100, and OK returns 100.
    spin->setValue(std::clamp(value, min, max));
    spin->setSuffix(suffix);
    return spin;
}

} // namespace

const std::vector<int>& CDlgComInfo::BaudRates()
{
    static const std::vector<int> rates = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 187500};
    return rates;
}

CDlgComInfo::CDlgComInfo(const ComInfo& info, QWidget* parent)
    : QDialog(parent)
    , m_info(info)
{
    setWindowTitle(tr("Port Settings"));
    setObjectName("DlgComInfo");

    m_baud = new QComboBox(this);
    m_baud->setObjectName("BaudRate");
    for (int rate : BaudRates())
        m_baud->addItem(QString::number(rate), rate);
    SelectData(m_baud, info.BaudRate, QString::number(info.BaudRate));

    m_dataBits = new QComboBox(this);
    m_dataBits->setObjectName("DataBits");
    for (int bits : {5, 6, 7, 8})
        m_dataBits->addItem(QString::number(bits), bits);
    SelectData(m_dataBits, info.DataBits, QString::number(info.DataBits));

    m_parity = new QComboBox(this);
    m_parity->setObjectName("Parity");
    // The loop counter is the stored parity value and also the offset of its text, 58038 to 58040,
    // so the order none, odd, even must hold in both. The built-in words step in when the language
    // library gives an empty text.
    for (int p = 0; p < 3; ++p) {
        QString text = CLanguageLibrary::LoadString(58038 + static_cast<unsigned>(p));
        if (text.isEmpty())
            text = p == 0 ? tr("no parity") : p == 1 ? tr("odd parity") : tr("even parity");
        m_parity->addItem(text, p);
    }
    SelectData(m_parity, info.Parity, QString::number(info.Parity));

    m_stopBits = new QComboBox(this);
    m_stopBits->setObjectName("StopBits");
    // The entry data is a code, not the number of stop bits: 0 stands for 1, 1 for 1.5 and 2 for
    // 2. Result returns the code.
    m_stopBits->addItem("1", 0);
    m_stopBits->addItem("1.5", 1);
    m_stopBits->addItem("2", 2);
    SelectData(m_stopBits, info.StopBits, QString::number(info.StopBits));

    m_wait = Spin(this, "WaitTime", 0, 65535, info.WaitTime, tr(" ms"));
    m_station = Spin(this, "StationNo", 0, 65535, info.StationNo);
    m_isSend = new QCheckBox(tr("The panel &sends requests (master)"), this);
    m_isSend->setObjectName("IsSend");
    // A value other than 0 counts as set, and Result writes it back as 1.
    m_isSend->setChecked(info.IsSend != 0);
    m_exchange = new QCheckBox(tr("S&wap the words of 32-bit values"), this);
    m_exchange->setObjectName("ExchangeWord");
    m_exchange->setChecked(info.ExchangeWord != 0);
    m_retry = Spin(this, "Retry", 0, 100, info.Retry);
    m_timeout = Spin(this, "RcvTimeOut", 0, 600000, info.RcvTimeOut, tr(" ms"));

    auto* form = new QFormLayout;
    form->addRow(tr("&Baud rate:"), m_baud);
    form->addRow(tr("&Data bits:"), m_dataBits);
    form->addRow(tr("&Parity:"), m_parity);
    form->addRow(tr("S&top bits:"), m_stopBits);
    form->addRow(tr("&Wait before sending:"), m_wait);
    form->addRow(tr("Station &number:"), m_station);
    form->addRow(tr("&Retries:"), m_retry);
    form->addRow(tr("Reply &timeout:"), m_timeout);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_isSend);
    layout->addWidget(m_exchange);
    layout->addWidget(buttons);
}

ComInfo CDlgComInfo::Result() const
{
    // Starting from the copy carries over whatever ComInfo holds that has no control here.
    ComInfo out = m_info;
    out.BaudRate = m_baud->currentData().toInt();
    out.DataBits = m_dataBits->currentData().toInt();
    out.Parity = m_parity->currentData().toInt();
    out.StopBits = m_stopBits->currentData().toInt();
    // The box ends at 65535, so the cast to 16 bits loses nothing; the same holds for the station
    // number.
    out.WaitTime = static_cast<uint16_t>(m_wait->value());
    out.StationNo = static_cast<uint16_t>(m_station->value());
    out.IsSend = m_isSend->isChecked() ? 1 : 0;
    out.ExchangeWord = m_exchange->isChecked() ? 1 : 0;
    out.Retry = m_retry->value();
    out.RcvTimeOut = m_timeout->value();
    return out;
}

int CDlgComInfo::OnComInfoSet(ComInfo& info, QWidget* parent)
{
    CDlgComInfo dialog(info, parent);
    // Escape and the close button end here too, with the caller's settings untouched.
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    info = dialog.Result();
    return 1;
}

void CDlgComInfo::Install()
{
    CFunctionLibrary::SetComInfoDialog(&CDlgComInfo::OnComInfoSet);
}
