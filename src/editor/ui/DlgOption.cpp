/*
 * Edits a copy of the program's options on two tabs. EditOptions loads the values, exec() fills
 * the widgets from them once, accept() checks the input and reads the widgets back, and
 * EditOptions then applies the result to the settings. The link page also previews the order in
 * which the panel is looked for: a change to one of its fields, or to the default port, rebuilds
 * the list, and the dialog is resized to hold it.
 */
#include "editor/ui/DlgOption.h"

#include "transfer/LibusbTransfer.h"
#include "transfer/LinkOptions.h"
#include "transfer/PcRuntime.h"
#include "transfer/SerialPortList.h"
#include "transfer/TransferState.h"

#include "inhouse/LanguageLibrary.h"
#include "model/EditorSettings.h"
#include "platform/MessageService.h"
#include "platform/OptionFile.h"
#include "platform/ui/FileDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

// The range also limits what setValue() can show later: a value outside it is moved to the nearest
// end.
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

QLineEdit* LineEdit(QWidget* parent, const char* id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(id);
    return edit;
}

// The short explanation below a setting.
QLabel* Explanation(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// A row's label whose mnemonic goes to `buddy` (a row of several controls).
QLabel* Buddy(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Paths are kept as bytes in the system's file name encoding. FromLocal and ToLocal convert at the
// widgets, so the two have to be used as a pair.
QString FromLocal(const std::string& path)
{
    return QFile::decodeName(path.c_str());
}

std::string ToLocal(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// An existing path gives an empty text, so the result can be appended to a line of the list
// without a test.
QString Present(const std::string& path)
{
    return QFileInfo::exists(FromLocal(path)) ? QString() : QObject::tr(" (not present)");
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
    // The full int range lets any stored value pass through the box without being limited.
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
    // The ids 0 and 1 are the values of imageFeature itself: InitDialog finds the button by the
    // value, and accept() stores the checked id.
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
    auto* editorPage = new QWidget(this);
    auto* editorLayout = new QVBoxLayout(editorPage);
    editorLayout->addLayout(form);
    // The casts give the list a single element type; with mixed pointer types the compiler could
    // not deduce one.
    for (QWidget* w : {static_cast<QWidget*>(m_statePictures), static_cast<QWidget*>(m_undo),
                       static_cast<QWidget*>(m_sysOption), static_cast<QWidget*>(m_macroCheck),
                       static_cast<QWidget*>(userMode)})
        editorLayout->addWidget(w);
    editorLayout->addStretch(1);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("OptionPages");
    tabs->addTab(editorPage, tr("&Editor"));
    // m_comPort has to exist before this call, since MakeLinkPage connects to its signal.
    tabs->addTab(MakeLinkPage(), tr("Simulation and &links"));
    // Pages other than the current one are laid out when they are first shown.
    connect(tabs, &QTabWidget::currentChanged, this, [this] { FitLinkOrder(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

// Builds the second tab and its connections but fills in no values; InitDialog does that later.
// The list of steps stays empty until then.
QWidget* CDlgOption::MakeLinkPage()
{
    auto* page = new QWidget(this);
    m_runtimeDir = LineEdit(page, "RuntimeFolder");
    auto* browse = new QPushButton(tr("&Browse..."), page);
    browse->setObjectName("RuntimeFolderBrowse");
    connect(browse, &QPushButton::clicked, this, [this] {
        std::unique_ptr<QFileDialog> dialog = CFileDialogs::Make(this, tr("PC run-time folder"), m_runtimeDir->text());
        dialog->setObjectName("RuntimeFolderDialog");
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        // The dialog is handed over here and must not be used afterwards; the chosen folder comes
        // back as the return value.
        const QString chosen = CFileDialogs::RunAndFinish(std::move(dialog));
        // An empty result leaves the folder in the field as it was.
        if (!chosen.isEmpty())
            m_runtimeDir->setText(QDir::toNativeSeparators(chosen));
    });
    auto* runtimeRow = new QHBoxLayout;
    runtimeRow->addWidget(m_runtimeDir, 1);
    runtimeRow->addWidget(browse);
    auto* simulation = new QGroupBox(tr("PC simulation"), page);
    auto* simulationForm = new QFormLayout(simulation);
    simulationForm->addRow(Buddy(page, tr("&Run-time folder:"), m_runtimeDir), runtimeRow);
    simulationForm->addRow(Explanation(
        page, tr("The folder of the PC run-time (the program Selvane). The online and offline simulation write "
                 "the compiled project there and start the run-time; the run-time export copies it from there. "
                 "Empty: no PC run-time is installed.")));

    m_serialPorts = LineEdit(page, "SerialPorts");
    m_serialPorts->setPlaceholderText(tr("for example /dev/ttyAMA0; /dev/rfcomm0"));
    m_usbVendor = LineEdit(page, "UsbVendorId");
    m_usbProduct = LineEdit(page, "UsbProductId");
    for (QLineEdit* id : {m_usbVendor, m_usbProduct}) {
        id->setPlaceholderText("0x0000");
        id->setMaximumWidth(fontMetrics().horizontalAdvance("0x00000000"));
    }
    m_ceDevice = LineEdit(page, "CeDevice");
    // The placeholder is the built-in default, which is also what the preview uses when this field
    // is empty.
    m_ceDevice->setPlaceholderText(QString::fromStdString(SLinkSettings{}.ceDevicePath));
    m_usbSocket = LineEdit(page, "UsbSocket");
    m_usbSocket->setPlaceholderText(tr("none"));
    m_linkOrder = new QLabel(page);
    m_linkOrder->setObjectName("LinkOrder");
    // One step or port a line, never wrapped: the dialog's least size
    // follows the list, so that a port typed in grows the dialog instead of
    // cutting the list's last lines.
    m_linkOrder->setWordWrap(false);
    m_linkOrder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* usbRow = new QHBoxLayout;
    usbRow->addWidget(new QLabel(tr("Vendor:"), page));
    usbRow->addWidget(m_usbVendor);
    usbRow->addWidget(new QLabel(tr("Product:"), page));
    usbRow->addWidget(m_usbProduct);
    usbRow->addStretch(1);

    auto* links = new QGroupBox(tr("Panel link"), page);
    auto* linkForm = new QFormLayout(links);
    linkForm->addRow(tr("Further &serial ports:"), m_serialPorts);
    linkForm->addRow(Explanation(
        page, tr("Serial devices to try besides the ones the system lists (/dev/ttyS*, /dev/ttyUSB*, "
                 "/dev/ttyACM*), separated by ';'.")));
    linkForm->addRow(Buddy(page, tr("USB &panel ids:"), m_usbVendor), usbRow);
    linkForm->addRow(Explanation(
        page, tr("The vendor and product id (hexadecimal, 0x...) of the USB device of the panels that download "
                 "over USB. Vendor 0: USB is not tried.")));
    linkForm->addRow(tr("&Windows CE device:"), m_ceDevice);
    linkForm->addRow(Explanation(
        page, tr("The serial device a Windows CE panel appears as when it is plugged in by USB.")));
    linkForm->addRow(tr("Si&mulated USB panel socket:"), m_usbSocket);
    linkForm->addRow(Explanation(
        page, tr("The socket of a simulated USB panel (the path given to panelsim --usb-socket); while it is "
                 "set, a USB panel is reached there instead of on the USB device. Empty: none.")));
    linkForm->addRow(tr("The panel is looked for:"), m_linkOrder);

    // Filling the fields in InitDialog fires these signals too; UpdateLinkOrder ignores them until
    // m_linkFieldsFilled is set.
    for (QLineEdit* edit : {m_serialPorts, m_usbVendor, m_usbProduct, m_ceDevice, m_usbSocket})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateLinkOrder(); });
    connect(m_comPort, &QComboBox::currentTextChanged, this, [this] { UpdateLinkOrder(); });

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(simulation);
    layout->addWidget(links);
    layout->addStretch(1);
    return page;
}

// Copies the link fields, trimmed, into `link` and returns false at the first USB id that cannot
// be parsed. By then the paths, and perhaps the vendor id, are already written, so callers pass a
// local copy and drop it on failure. `tell` is true for OK, which shows a message and moves the
// focus to the bad field, and false for the preview, which must not interrupt typing.
bool CDlgOption::ReadLinkFields(SLinkOptions& link, bool tell)
{
    link.serialPorts = ToLocal(m_serialPorts->text().trimmed());
    link.ceDevicePath = ToLocal(m_ceDevice->text().trimmed());
    link.usbSocket = ToLocal(m_usbSocket->text().trimmed());
    const struct
    {
        QLineEdit* edit;
        uint16_t* id;
        QString name;
    } ids[] = {{m_usbVendor, &link.usbVendorId, tr("vendor id")}, {m_usbProduct, &link.usbProductId, tr("product id")}};
    for (const auto& field : ids) {
        const QString text = field.edit->text().trimmed();
        // An empty field is id 0 and not an error. For the vendor this means that the preview
        // lists no USB device.
        if (text.isEmpty()) {
            *field.id = 0;
            continue;
        }
        if (!SLinkOptions::ParseUsbId(text.toStdString(), *field.id)) {
            if (tell) {
                CMessageService::MessageBox(
                    tr("The USB %1 \"%2\" is no id: give a number from 0x0000 to 0xFFFF.").arg(field.name, text),
                    MB_OK | MB_ICONSTOP);
                field.edit->setFocus();
            }
            return false;
        }
    }
    return true;
}

// Works out the search order from the fields as they stand, whether or not they will be accepted.
// It works on local copies of the link options and the transfer settings, so a preview changes
// neither m_values nor the settings in use.
void CDlgOption::UpdateLinkOrder()
{
    // Before all fields are filled, a run would mix stored values with fields that are still
    // empty.
    if (!m_linkFieldsFilled)
        return;
    SLinkOptions link = m_values.link;
    if (!ReadLinkFields(link, false)) {
        m_linkOrder->setText(tr("(a USB id is no number)"));
        return;
    }
    SLinkSettings settings = Transfer().settings;
    link.ApplyTo(settings);
    if (link.ceDevicePath.empty())
        settings.ceDevicePath = SLinkSettings{}.ceDevicePath;
    QStringList steps;
    // The socket takes the place of the USB device, so at most one of the two is listed. With no
    // socket and vendor 0 neither is, and the list starts with the Windows CE device.
    if (!settings.usbSocketPath.empty()) {
        steps << tr("the simulated USB panel at %1 (USB panels)%2")
                     .arg(FromLocal(settings.usbSocketPath), Present(settings.usbSocketPath));
    } else if (settings.usbVendorId != 0) {
        const bool attached = CLibusbTransfer::IsAttached(settings.usbVendorId, settings.usbProductId);
        steps << tr("the USB device %1:%2 (USB panels)%3")
                     .arg(QString::fromStdString(SLinkOptions::UsbIdText(settings.usbVendorId)),
                          QString::fromStdString(SLinkOptions::UsbIdText(settings.usbProductId)),
                          attached ? tr(", connected") : tr(", not connected"));
    }
    steps << tr("%1 (Windows CE panels)%2").arg(FromLocal(settings.ceDevicePath), Present(settings.ceDevicePath));
    const std::string remembered = m_comPort->currentText().trimmed().toStdString();
    // When the port name resolves to a different path, the line shows both, joined by " = "; when
    // it resolves to itself, the name stands alone. Whether it is present is tested on the
    // resolved path.
    const std::string resolved = ResolvePortPath(remembered, settings);
    if (!remembered.empty())
        steps << tr("the default port %1%2%3")
                     .arg(QString::fromStdString(remembered),
                          resolved == remembered ? QString() : " = " + FromLocal(resolved), Present(resolved));
    std::vector<std::string> ports;
    EnumComPorts(ports, settings);
    QStringList listed;
    // The default port already has its own step above, so it is left out here. Case is ignored:
    // with "com3" typed in, a listed "COM3" is skipped.
    for (const std::string& port : ports)
        if (QString::fromStdString(port).compare(QString::fromStdString(remembered), Qt::CaseInsensitive) != 0)
            listed << FromLocal(port);
    // A further device that is not there now is skipped until it is.
    for (const std::string& extra : settings.extraSerialPaths)
        if (std::find(ports.begin(), ports.end(), extra) == ports.end())
            listed << FromLocal(extra) + Present(extra);
    // All further ports share one step. With a USB vendor set, a default port and two further
    // ports there are four steps: USB, Windows CE, default port, and the two ports indented under
    // step 4.
    steps << (listed.isEmpty() ? tr("no further serial port is there")
                               : tr("then the serial ports:") + "\n      " + listed.join("\n      "));
    QString text;
    // The numbers come from the position in the list, so leaving out a step leaves no gap: without
    // USB, the Windows CE device is number 1.
    for (int i = 0; i < steps.size(); ++i)
        text += QString("%1. %2\n").arg(i + 1).arg(steps[i]);
    m_linkOrder->setText(text.trimmed());
    FitLinkOrder();
}

// Resizes the dialog to the current list. It runs after each rebuild of the list and when the tab
// changes, and does nothing before the dialog is visible, when there is no size of the user's to
// start from.
void CDlgOption::FitLinkOrder()
{
    if (!isVisible() || !layout())
        return;
    // The flag is set before activate(), because the layout may itself resize the dialog there and
    // resizeEvent must not take that for the user's doing.
    m_fitting = true;
    // The pages' explanations wrap, so the dialog's layout sizes them by
    // height for width: the least size alone does not hold the longer list,
    // and a window is not grown to its height for width by itself.
    // The list's new size goes up to the dialog at once rather than a
    // layout a turn of the event loop: each widget from the list to the
    // tab pages drops its parent layout's remembered sizes.
    for (QWidget* w = m_linkOrder; w && w != this; w = w->parentWidget())
        w->updateGeometry();
    // Lays out now, so that the size hints read below already count the new list.
    layout()->activate();
    // A shorter list gives back what a longer one took, down to the size
    // the user had.
    QSize need = (m_chosenSize.isValid() ? m_chosenSize : size()).expandedTo(minimumSizeHint());
    // For example, a chosen size of 500x400 and a least size of 450x520 give 500x520; if the
    // layout needs a height of 560 at width 500, the result is 500x560.
    if (hasHeightForWidth())
        need.setHeight(std::max(need.height(), heightForWidth(need.width())));
    if (need != size()) {
        // Stored before resize(), because resizeEvent compares the new size with it to recognise a
        // fitted size.
        m_fittedSize = need;
        resize(need);
    }
    m_fitting = false;
}

void CDlgOption::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The size at the first show counts as the user's until the user resizes the dialog. Until it
    // is stored here, resizeEvent records nothing, so the sizes set while opening are not taken
    // for a choice.
    if (!m_chosenSize.isValid())
        m_chosenSize = size();
}

void CDlgOption::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Sizes the layout and FitLinkOrder set are not the user's.
    if (isVisible() && !m_fitting && m_chosenSize.isValid() && event->size() != m_fittedSize)
        m_chosenSize = event->size();
}

// Fills the widgets from m_values, which has to be complete before the first call: values changed
// later do not reach the widgets.
void CDlgOption::InitDialog()
{
    // Both exec() and accept() call this. A second run would overwrite what the user has entered
    // and add the entries of the combo boxes again.
    if (m_initialised)
        return;
    m_initialised = true;
    m_gridStep->setValue(m_values.gridStep);
    m_gridDots->setValue(m_values.gridDotSpacing);
    m_sysTime->setValue(m_values.sysTimeMs);
    // A stored value outside the box's range is limited here and stored that way on OK: a view
    // ratio of 0 shows as 1 and comes back as 1.
    m_viewRatio->setValue(m_values.viewRatio);
    m_sysParameter->setValue(m_values.sysParameter);
    // There is no button for a value other than 0 and 1; neither is checked then.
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
    // MatchFixedString ignores case, so a port that differs from a COM entry only in case is not
    // added again.
    for (const std::string& port : listed)
        if (m_comPort->findText(QString::fromStdString(port), Qt::MatchFixedString) < 0)
            m_comPort->addItem(QString::fromStdString(port));
    // This has to come before setEditText() below, which has no effect on a combo box that is not
    // editable.
    m_comPort->setEditable(true);
    const int index = m_comPort->findText(QString::fromStdString(m_values.comPort), Qt::MatchFixedString);
    // An index of -1 chooses no entry, and the stored port is then put in as typed text. Either
    // way accept() finds it in currentText().
    m_comPort->setCurrentIndex(index);
    if (index < 0)
        m_comPort->setEditText(QString::fromStdString(m_values.comPort));
    for (int minutes : COptionValues::kSaveMinutes)
        m_minutes->addItem(QString::number(minutes));
    // A negative index means that the stored period is none of those offered, which shows as
    // automatic saving switched off.
    const int save = COptionValues::SavePeriodIndex(m_values.savePeriod);
    m_autosave->setChecked(save >= 0);
    m_minutes->setEnabled(save >= 0);
    // With saving off the first period is still selected, so ticking the box has a valid choice at
    // once.
    m_minutes->setCurrentIndex(save >= 0 ? save : 0);

    m_runtimeDir->setText(FromLocal(m_values.runtimeDir));
    m_serialPorts->setText(FromLocal(m_values.link.serialPorts));
    m_usbVendor->setText(QString::fromStdString(SLinkOptions::UsbIdText(m_values.link.usbVendorId)));
    m_usbProduct->setText(QString::fromStdString(SLinkOptions::UsbIdText(m_values.link.usbProductId)));
    m_ceDevice->setText(FromLocal(m_values.link.ceDevicePath.empty() ? SLinkSettings{}.ceDevicePath
                                                                     : m_values.link.ceDevicePath));
    m_usbSocket->setText(FromLocal(m_values.link.usbSocket));
    m_linkFieldsFilled = true;
    // The signals fired during the filling were ignored, so the list is built here once from the
    // complete fields.
    UpdateLinkOrder();
}

int CDlgOption::exec()
{
    // The widgets are filled here and not in the constructor, because EditOptions sets m_values
    // only after the dialog is constructed.
    InitDialog();
    return QDialog::exec();
}

void CDlgOption::accept()
{
    // If accept() is called without exec(), the widgets still hold their initial contents, and
    // reading them back would overwrite m_values with those.
    InitDialog();
    // What cannot be used is said, and the dialog stays open.
    SLinkOptions link = m_values.link;
    // All checks come before the first write to m_values, so a refused OK leaves every value as it
    // was.
    if (!ReadLinkFields(link, true))
        return;
    const QString runtime = m_runtimeDir->text().trimmed();
    // An empty folder is allowed and skips this test; it stands for no installed run-time.
    if (!runtime.isEmpty() && !QFileInfo(runtime).isDir()) {
        CMessageService::MessageBox(tr("The PC run-time folder \"%1\" does not exist.").arg(runtime),
                                    MB_OK | MB_ICONSTOP);
        m_runtimeDir->setFocus();
        return;
    }
    if (runtime.size() > CPcRuntime::MaxDirLength) {
        CMessageService::MessageBox(
            tr("The PC run-time folder's name is longer than %1 characters.").arg(CPcRuntime::MaxDirLength),
            MB_OK | MB_ICONSTOP);
        m_runtimeDir->setFocus();
        return;
    }
    m_values.link = link;
    // The folder is stored as an absolute path, so a relative one typed in does not depend on the
    // working directory of a later start.
    m_values.runtimeDir = runtime.isEmpty() ? std::string() : ToLocal(QFileInfo(runtime).absoluteFilePath());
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
    // The tick and the list position are turned back into one period, the reverse of
    // SavePeriodIndex in InitDialog.
    m_values.savePeriod = COptionValues::SavePeriodOf(m_autosave->isChecked(), m_minutes->currentIndex());
    QDialog::accept();
}

void CDlgOption::OnUserMode()
{
    std::string error;
    const std::string file = COptionFile::Path(&error);
    // This writes to the option file at once and does not wait for OK, so closing the dialog with
    // Cancel does not take it back.
    if (!COptionValues::WriteUserModeToggle(EditorSettings().g_UserMode, file, &error)) {
        // The next start would come up in the old mode: say so, and why.
        const QString name = QFile::decodeName(file.c_str());
        QString why = QString::fromStdString(error);
        // The file name is put in front only when it is known and the error text does not mention
        // it already.
        if (!name.isEmpty() && !why.contains(name))
            why = name + ": " + why;
        CMessageService::MessageBox(tr("The new user mode could not be kept, so the next start keeps the mode "
                                       "of this one: %1.")
                                        .arg(why),
                                    MB_OK | MB_ICONSTOP);
        return;
    }
    CMessageService::MessageBox(CLanguageLibrary::LoadString(58082));
}

// Either pointer may be null. `before` is filled even when the dialog is cancelled, `after` only
// on OK.
bool CDlgOption::EditOptions(QWidget* parent, COptionValues* before, COptionValues* after)
{
    CDlgOption dialog(parent);
    dialog.m_values = COptionValues::FromSettings();
    if (before)
        *before = dialog.m_values;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    std::string error;
    // A failure here is only reported: the function still fills `after` and returns true, so true
    // means that OK was pressed, not that the options were kept.
    if (!dialog.m_values.ApplyToSettings(COptionFile::Path(), &error))
        CMessageService::MessageBox(tr("The options cannot be kept: %1.").arg(QString::fromStdString(error)),
                                    MB_OK | MB_ICONSTOP);
    if (after)
        *after = dialog.m_values;
    return true;
}
