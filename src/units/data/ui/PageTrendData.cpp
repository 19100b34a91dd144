#include "units/data/ui/PageTrendData.h"

#include "inhouse/ui/Property.h"
#include "inhouse/ui/PageFieldCheck.h"
#include "units/actions/ui/RadioRow.h"
#include "units/data/UnitTrend.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString StorageText(int n)
{
    const int bytes = 1 << n;
    if (bytes >= 1024)
        return QObject::tr("%1 KiB").arg(bytes / 1024);
    return QObject::tr("%1 B").arg(bytes);
}

} // namespace

CPageTrendData::CPageTrendData(const SPageTrendDataSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Data"), parent), m_setup(setup)
{
    setObjectName("CPageTrendData");
}

void CPageTrendData::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* storage = new QGroupBox(tr("Sample storage (bytes the panel keeps for the curve's samples)"), this);
    auto* grid = new QGridLayout(storage);
    m_exponent = new QButtonGroup(this);
    for (int n = 0; n <= CUnitTrend::kMaxStorageExponent; ++n) {
        auto* radio = new QRadioButton(StorageText(n), storage);
        radio->setObjectName(QString::number(1284 + n));
        m_exponent->addButton(radio, n);
        grid->addWidget(radio, n / 6, n % 6);
    }
    if (QAbstractButton* chosen = m_exponent->button(m_setup.storageExponent))
        chosen->setChecked(true);
    layout->addWidget(storage);

    // The data option (the property "Data Option") and the storage option go
    // to the panel as one byte each with the curve; the panel's run-time
    // reads them. Each choice is named by the option it sets, not as a value
    // of the curve.
    auto* dataBox = new QGroupBox(tr("Data option (the property Data Option; one byte sent to the panel)"), this);
    dataBox->setLayout(RadioRow(dataBox, m_dataOption, {{"9043", tr("Data option 0")}, {"9044", tr("Data option 1")}},
                                m_setup.dataOption));
    layout->addWidget(dataBox);
    auto* storeBox = new QGroupBox(tr("Storage option (one byte sent to the panel)"), this);
    storeBox->setLayout(RadioRow(storeBox, m_storageOption,
                                 {{"9052", tr("Storage option 0")}, {"9053", tr("Storage option 1")}},
                                 m_setup.storageOption));
    layout->addWidget(storeBox);

    // The first numeric setting is the property "Sample Period", sent to the
    // panel as 16 bits.
    m_numeric1 = new QLineEdit(QString::number(m_setup.numeric1), this);
    m_numeric1->setObjectName("1323");
    m_numeric1->setToolTip(tr("The curve's sample period, sent to the panel as a number from 0 to 65535"));
    auto* form = new QFormLayout;
    form->addRow(tr("Sample &period (0 - 65535):"), m_numeric1);
    layout->addLayout(form);
    layout->addStretch(1);

    for (QButtonGroup* g : {m_exponent, m_dataOption, m_storageOption})
        connect(g, &QButtonGroup::idClicked, this, [this] { SetModified(); });
    connect(m_numeric1, &QLineEdit::textChanged, this, [this] { SetModified(); });
}

bool CPageTrendData::SaveData()
{
    if (!m_numeric1)
        return true;
    // The number is checked once it is edited: an unchanged value from a file
    // goes back as it came.
    const QString text = m_numeric1->text().trimmed();
    if (text != QString::number(m_setup.numeric1)) {
        bool ok = false;
        const int v = text.toInt(&ok, 10);
        if (!ok || v < 0 || v > 65535)
            return PageFieldCheck::RefuseTyped(m_numeric1, 0, 65535);
        m_setup.numeric1 = v;
    }
    if (m_exponent->checkedId() >= 0)
        m_setup.storageExponent = m_exponent->checkedId();
    if (m_dataOption->checkedId() >= 0)
        m_setup.dataOption = m_dataOption->checkedId();
    if (m_storageOption->checkedId() >= 0)
        m_setup.storageOption = m_storageOption->checkedId();
    return true;
}

bool CPageTrendData::OnKillActive() { return SaveData(); }

bool CPageTrendData::OnApply()
{
    if (!SaveData())
        return false;
    CProperty* sheet = CProperty::Of(this);
    auto* trend = sheet ? dynamic_cast<CUnitTrend*>(sheet->m_pUnit) : nullptr;
    if (!trend)
        return true;
    // A group without a choice (a value no button stands for) keeps the unit's.
    UnitRecord::FromPage(*trend, CUnitTrend::DataPage(), m_setup);
    return true;
}
