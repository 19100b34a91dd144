#include "editor/ui/DlgOption.h"

#include "transfer/SerialPortList.h"
#include "transfer/TransferState.h"

#include "inhouse/LanguageLibrary.h"
#include "model/EditorSettings.h"
#include "platform/MessageService.h"
#include "platform/OptionFile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

QSpinBox* IntBox(QWidget* parent, const char* id, int min, int max)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(id);
    box->setRange(min, max);
    return box;
}

QCheckBox* Check(QWidget* parent, const char* id, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(id);
    return box;
}

} // namespace

CDlgOption::CDlgOption(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("255");
    setWindowTitle(tr("Options"));

    m_gridStep = IntBox(this, "9007", COptionValues::kMinGrid, COptionValues::kMaxGrid);
    m_gridDots = IntBox(this, "9008", COptionValues::kMinGrid, COptionValues::kMaxGrid);
    m_comPort = new QComboBox(this);
    m_comPort->setObjectName("9078");
    m_autosave = Check(this, "1253", tr("&Save the project every"));
    m_minutes = new QComboBox(this);
    m_minutes->setObjectName("9058");
    m_sysTime = IntBox(this, "9471", INT_MIN, INT_MAX);
    m_sysTime->setSuffix(tr(" ms"));
    // A zoom of 0 or below would leave a new view with nothing to show.
    m_viewRatio = IntBox(this, "1323", 1, 10000);
    m_viewRatio->setSuffix("%");
    m_sysParameter = IntBox(this, "9024", INT_MIN, INT_MAX);
    m_imageFeature = new QButtonGroup(this);
    auto* featureOff = new QRadioButton(tr("Image feature o&ff"), this);
    featureOff->setObjectName("9141");
    auto* featureOn = new QRadioButton(tr("Image feature o&n"), this);
    featureOn->setObjectName("9142");
    m_imageFeature->addButton(featureOff, 0);
    m_imageFeature->addButton(featureOn, 1);
    m_statePictures = Check(this, "23017", tr("Convert state &graphics into pictures when compiling"));
    m_undo = Check(this, "9398", tr("Record &undo levels"));
    m_sysOption = Check(this, "9384", tr("S&ystem option"));
    m_macroCheck = Check(this, "9347", tr("Check &macros when closing the macro editor"));
    auto* userMode = new QPushButton(tr("Switch &User Mode"), this);
    userMode->setObjectName("9505");
    connect(userMode, &QPushButton::clicked, this, &CDlgOption::OnUserMode);
    connect(m_autosave, &QCheckBox::toggled, m_minutes, &QWidget::setEnabled);

    auto* form = new QFormLayout;
    form->addRow(tr("Grid &step:"), m_gridStep);
    form->addRow(tr("Grid &dot spacing:"), m_gridDots);
    form->addRow(tr("Default &COM port:"), m_comPort);
    auto* autosave = new QHBoxLayout;
    autosave->addWidget(m_autosave);
    autosave->addWidget(m_minutes);
    autosave->addWidget(new QLabel(tr("minutes"), this));
    form->addRow(autosave);
    form->addRow(tr("System &time:"), m_sysTime);
    form->addRow(tr("&Zoom of new screens:"), m_viewRatio);
    form->addRow(tr("System &parameter:"), m_sysParameter);
    auto* features = new QHBoxLayout;
    features->addWidget(featureOff);
    features->addWidget(featureOn);
    form->addRow(features);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgOption::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    for (QWidget* w : {static_cast<QWidget*>(m_statePictures), static_cast<QWidget*>(m_undo),
                       static_cast<QWidget*>(m_sysOption), static_cast<QWidget*>(m_macroCheck),
                       static_cast<QWidget*>(userMode)})
        layout->addWidget(w);
    layout->addWidget(buttons);
}

void CDlgOption::InitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    m_gridStep->setValue(m_values.gridStep);
    m_gridDots->setValue(m_values.gridDotSpacing);
    m_sysTime->setValue(m_values.sysTimeMs);
    m_viewRatio->setValue(m_values.viewRatio);
    m_sysParameter->setValue(m_values.sysParameter);
    if (QAbstractButton* b = m_imageFeature->button(m_values.imageFeature))
        b->setChecked(true);
    m_statePictures->setChecked(m_values.convertStatePictures);
    m_undo->setChecked(m_values.undoEnabled);
    m_sysOption->setChecked(m_values.sysOptionFlag);
    m_macroCheck->setChecked(m_values.macroExitBuild);

    for (int n = 1; n <= COptionValues::kComPorts; ++n)
        m_comPort->addItem(QString("COM%1").arg(n));
    // The ports this machine has (a USB serial adapter shows as its device
    // path), and any port name or device path typed in.
    std::vector<std::string> listed;
    EnumComPorts(listed, Transfer().settings);
    for (const std::string& port : listed)
        if (m_comPort->findText(QString::fromStdString(port), Qt::MatchFixedString) < 0)
            m_comPort->addItem(QString::fromStdString(port));
    m_comPort->setEditable(true);
    const int index = m_comPort->findText(QString::fromStdString(m_values.comPort), Qt::MatchFixedString);
    m_comPort->setCurrentIndex(index);
    if (index < 0)
        m_comPort->setEditText(QString::fromStdString(m_values.comPort));
    for (int minutes : COptionValues::kSaveMinutes)
        m_minutes->addItem(QString::number(minutes));
    const int save = COptionValues::SavePeriodIndex(m_values.savePeriod);
    m_autosave->setChecked(save >= 0);
    m_minutes->setEnabled(save >= 0);
    m_minutes->setCurrentIndex(save >= 0 ? save : 0);
}

int CDlgOption::exec()
{
    InitDialog();
    return QDialog::exec();
}

void CDlgOption::accept()
{
    InitDialog();
    m_values.gridStep = m_gridStep->value();
    m_values.gridDotSpacing = m_gridDots->value();
    m_values.sysTimeMs = m_sysTime->value();
    m_values.viewRatio = m_viewRatio->value();
    m_values.sysParameter = m_sysParameter->value();
    // No button checked (a value the buttons do not offer) keeps the value.
    if (m_imageFeature->checkedId() >= 0)
        m_values.imageFeature = m_imageFeature->checkedId();
    m_values.convertStatePictures = m_statePictures->isChecked();
    m_values.undoEnabled = m_undo->isChecked();
    m_values.sysOptionFlag = m_sysOption->isChecked();
    m_values.macroExitBuild = m_macroCheck->isChecked();
    // A stored port outside the list, with no entry chosen, stays as it was.
    if (const QString port = m_comPort->currentText().trimmed(); !port.isEmpty())
        m_values.comPort = port.toStdString();
    m_values.savePeriod = COptionValues::SavePeriodOf(m_autosave->isChecked(), m_minutes->currentIndex());
    QDialog::accept();
}

void CDlgOption::OnUserMode()
{
    COptionValues::WriteUserModeToggle(EditorSettings().g_UserMode, COptionFile::Path());
    CMessageService::MessageBox(CLanguageLibrary::LoadString(58082));
}

bool CDlgOption::EditOptions(QWidget* parent, COptionValues* before, COptionValues* after)
{
    CDlgOption dialog(parent);
    dialog.m_values = COptionValues::FromSettings();
    if (before)
        *before = dialog.m_values;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.m_values.ApplyToSettings(COptionFile::Path());
    if (after)
        *after = dialog.m_values;
    return true;
}
