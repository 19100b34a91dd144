/*
 * Edits the system settings of a project on five tabs: panel, devices, memory, project texts and
 * system words. The caller's block and paths are held by reference and read while the pages are
 * built; they are written in accept alone. Each OK first runs CheckValues, which stops at the
 * first bad field and leaves the converted texts in m_texts. accept relies on that and then copies
 * the widgets, m_texts and m_ports out. Cancel therefore drops everything, port settings included.
 */
#include "inhouse/ui/DlgSysSet.h"

#include "inhouse/LanguageLibrary.h"
#include "inhouse/ui/DlgComInfo.h"
#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/WholeNumber.h"

#include "inhouse/ui/PageTextCheck.h"
#include "model/PanelSettingsBlock.h"
#include "model/ProjectSettings.h"
#include "model/WizardInstall.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Paths are kept as bytes in the system's file name encoding; accept turns them back with
// encodeName.
QString Host(const std::string& path) { return QFile::decodeName(path.c_str()); }

bool SamePath(const QString& a, const QString& b)
{
    // Relative paths are made absolute first, and case is ignored: "/p/HMI.ini" and "/p/hmi.ini"
    // count as one file.
    return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

// Selects the entry whose data names the same file, adding it when the list
// has none (a panel or device the installation no longer lists).
void SelectPath(QComboBox* combo, const std::string& path)
{
    // An empty path selects the entry with empty data, the one for no device. A combo without such
    // an entry, like the panel's or the main port's, gets index -1 and shows no choice.
    if (path.empty()) {
        combo->setCurrentIndex(combo->findData(QString()));
        return;
    }
    // The entry with empty data is passed over, since it names no file to compare.
    for (int i = 0; i < combo->count(); ++i)
        if (!combo->itemData(i).toString().isEmpty() && SamePath(combo->itemData(i).toString(), Host(path))) {
            combo->setCurrentIndex(i);
            return;
        }
    // There is no caption for such a file, so its path in native form is the text.
    combo->addItem(QDir::toNativeSeparators(Host(path)), Host(path));
    combo->setCurrentIndex(combo->count() - 1);
}

void Remember(QComboBox* combo)
{
    // Has to run after SelectPath: accept compares the index on OK with this one to tell whether
    // the user chose something else.
    combo->setProperty("initialIndex", combo->currentIndex());
}

QLineEdit* NumberEdit(const QString& name, uint32_t value, QWidget* parent)
{
    auto* edit = new QLineEdit(QString::number(value), parent);
    edit->setObjectName(name);
    // Ten digits are needed for 4294967295 but also admit 9999999999, and the edit may be left
    // empty. The pattern merely keeps other characters out; CheckValues judges the number.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{1,10}"), edit));
    return edit;
}

} // namespace

// The ports are copied into m_ports because the port dialog writes into what it is given as soon
// as its own OK is pressed. The block must not change before this dialog's OK.
CDlgSysSet::CDlgSysSet(SPanelSettingsBlock& block, CSystemTemplateLibrary::SIniPaths& paths, QWidget* parent)
    : QDialog(parent)
    , m_block(block)
    , m_paths(paths)
    , m_ports{block.mainPort, block.slavePort, block.expandPort}
{
    setObjectName("SysSet");
    // The title is the part after the first line break of the library's string: "A\nB" gives "B".
    // A string without a break, or an empty one, gives an empty part and so the built-in title.
    setWindowTitle(CLanguageLibrary::LoadString(32905).section('\n', 1).isEmpty()
                       ? tr("System Settings")
                       : CLanguageLibrary::LoadString(32905).section('\n', 1));
    auto* tabs = new QTabWidget(this);
    tabs->addTab(PanelPage(), tr("Panel"));
    tabs->addTab(DevicePage(), tr("Devices"));
    tabs->addTab(MemoryPage(), tr("Memory"));
    tabs->addTab(ProjectPage(), tr("Project"));
    tabs->addTab(WordsPage(), tr("System Words"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

QWidget* CDlgSysSet::PanelPage()
{
    auto* page = new QWidget(this);
    m_panel = new QComboBox(page);
    m_panel->setObjectName("PanelModel");
    // A model without a folder on this machine is left out, as there would be no hmi.ini to point
    // to. The entry data is the path of that file, which is what m_paths.panel holds.
    for (const CWizardInstall::SSeries& series : CWizardInstall::Series())
        for (const CWizardInstall::SModel& model : series.models)
            if (!model.host.empty())
                m_panel->addItem(CCodePage::ToQString(model.caption.empty() ? model.folderName : model.caption),
                                 Host(model.host) + "/hmi.ini");
    SelectPath(m_panel, m_paths.panel);
    Remember(m_panel);
    m_scaling = new QComboBox(page);
    m_scaling->setObjectName("ScalingMode");
    m_scaling->addItems({tr("Move units in proportion, keep their size"), tr("Scale width and height apart"),
                         tr("Scale both by the smaller factor"), tr("Scale both by the larger factor")});
    // The index is the stored mode, so the order of the four texts must not change. A stored value
    // outside 0 to 3 shows as the nearest one, 7 as 3, and OK writes that back.
    m_scaling->setCurrentIndex(std::clamp(m_block.scalingMode, 0, 3));
    auto* form = new QFormLayout(page);
    form->addRow(tr("Panel &model:"), m_panel);
    form->addRow(tr("When the model changes:"), m_scaling);
    return page;
}

QWidget* CDlgSysSet::DevicePage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    const std::vector<CWizardInstall::SDevice> devices = CWizardInstall::Devices();
    const char* names[3] = {"MainDevice", "SlaveDevice", "ExpandDevice"};
    const QString labels[3] = {CLanguageLibrary::LoadString(401), CLanguageLibrary::LoadString(402),
                               tr("Expansion port")};
    // Main, slave, expansion: the names, labels, paths and m_ports here and the paths in accept
    // share this order and must be changed together.
    std::string* paths[3] = {&m_paths.mainDevice, &m_paths.slaveDevice, &m_paths.expandDevice};
    for (int i = 0; i < 3; ++i) {
        QComboBox* combo = new QComboBox(page);
        combo->setObjectName(names[i]);
        // The main port always has a device.
        if (i > 0)
            combo->addItem(CLanguageLibrary::LoadString(399), QString());
        for (const CWizardInstall::SDevice& device : devices)
            if (!device.iniHost.empty())
                combo->addItem(CCodePage::ToQString(device.caption.empty() ? device.folderName : device.caption),
                               Host(device.iniHost));
        // All entries must be in the combo by now, or a listed device would be added a second time
        // under its path.
        SelectPath(combo, *paths[i]);
        Remember(combo);
        m_devices[i] = combo;
        auto* settings = new QPushButton(tr("Port settings..."), page);
        settings->setObjectName(QString(names[i]) + "Port");
        // Push buttons in a dialog take Enter by default, so without this Enter could open the
        // port settings instead of confirming.
        settings->setAutoDefault(false);
        // The index is captured by value because the loop variable is gone when the button is
        // clicked. Opening the dialog again starts from what its last OK left in m_ports.
        connect(settings, &QPushButton::clicked, this, [this, i] { CDlgComInfo::OnComInfoSet(m_ports[i], this); });
        auto* row = new QHBoxLayout;
        row->addWidget(combo, 1);
        row->addWidget(settings);
        form->addRow(labels[i] + ":", row);
    }
    return page;
}

QWidget* CDlgSysSet::MemoryPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    const char* names[5] = {"PFW_Number", "PSW_Visible", "PSW_Invisible", "CACHE_Number", "PSB_Size"};
    // accept reads the boxes back by position, so this order must match the assignments there.
    const uint32_t values[5] = {m_block.memory.PFW_Number, m_block.memory.PSW_Visible, m_block.memory.PSW_Invisible,
                                m_block.memory.CACHE_Number, m_block.memory.PSB_Size};
    // CACHE_Number, at index 3, is the one size that may be 0. A stored 0 in one of the others
    // shows as 1 and is written back as 1.
    for (size_t i = 0; i < 5; ++i) {
        auto* box = new QSpinBox(page);
        box->setObjectName(names[i]);
        // The panel addresses its words with 16 bits.
        box->setRange(i == 3 ? 0 : 1, 65535);
        // The limit is applied while the value is still unsigned: 4294967295 cast to int first
        // would be -1 and show as the lowest value instead of 65535.
        box->setValue(int(std::min<uint32_t>(values[i], 65535)));
        m_memory[i] = box;
        form->addRow(QString(names[i]) + ":", box);
    }
    return page;
}

QWidget* CDlgSysSet::ProjectPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    auto text = [page](const char* name, const std::string* value) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(name);
        // The block may come without a string for a text. Its edit then starts empty, and accept
        // writes nothing for it.
        if (value)
            edit->setText(CCodePage::ToQString(*value));
        return edit;
    };
    m_name = text("ProjectName", m_block.projectName);
    m_textB = text("ProjectTextB", m_block.projectTextB);
    m_textC = text("ProjectTextC", m_block.projectTextC);
    m_stations = text("MultiPanelStations", m_block.multiPanelStations);
    // The project file keeps the name and the second text behind a length
    // byte: OK refuses more bytes (CheckValues); the edits do not cut what
    // is typed or pasted.
    m_multiMode = new QComboBox(page);
    m_multiMode->setObjectName("MultiPanelMode");
    m_multiMode->addItems({tr("Single panel"), tr("Host panel"), tr("Slave panel")});
    // The index is the stored mode. A mode above 2 shows as a single panel, and OK then stores 0.
    m_multiMode->setCurrentIndex(m_block.multiPanelMode <= 2 ? int(m_block.multiPanelMode) : 0);
    form->addRow(tr("Project &name:"), m_name);
    form->addRow(tr("Second text:"), m_textB);
    form->addRow(tr("Third text:"), m_textC);
    form->addRow(tr("Several panels:"), m_multiMode);
    form->addRow(tr("Stations:"), m_stations);
    return page;
}

QWidget* CDlgSysSet::WordsPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    m_headWord = NumberEdit("HeadWord", m_block.sysHeadWord, page);
    m_shortA = NumberEdit("ShortA", m_block.sysShortA, page);
    m_shortB = NumberEdit("ShortB", m_block.sysShortB, page);
    form->addRow(tr("Head word:"), m_headWord);
    // Object names count from 0 and labels from 1: m_params[0] is "Param0" beside "Parameter 1:".
    for (size_t i = 0; i < m_params.size(); ++i) {
        m_params[i] = NumberEdit(QString("Param%1").arg(i), m_block.sysParamWords[i], page);
        form->addRow(tr("Parameter %1:").arg(i + 1), m_params[i]);
    }
    form->addRow(tr("Short word A:"), m_shortA);
    form->addRow(tr("Short word B:"), m_shortB);
    return page;
}

// Checks the texts, then the stations, then the system words, and returns false at the first
// refusal, after bringing the field's tab forward and showing a message. The spin boxes and combos
// need no check, as they cannot leave their ranges. Nothing but m_texts is written, so the block
// is still untouched when this fails.
bool CDlgSysSet::CheckValues()
{
    auto tab = [this](QWidget* control) {
        // The page that holds the field comes to the front before the message.
        if (auto* tabs = findChild<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(control))
                    tabs->setCurrentIndex(i);
    };
    // The texts in the project's code page. The name and the second text:
    // the project file keeps at most 254 bytes behind a length byte (a
    // character of the code page may take two).
    const struct
    {
        QLineEdit* edit;
        const std::string* stored;
        size_t most;
    } texts[] = {{m_name, m_block.projectName, kMaxProjectText},
                 {m_textB, m_block.projectTextB, kMaxProjectText},
                 {m_textC, m_block.projectTextC, PageTextCheck::kNoLimit},
                 {m_stations, m_block.multiPanelStations, PageTextCheck::kNoLimit}};
    for (size_t i = 0; i < m_texts.size(); ++i) {
        // The position in this table is the position in m_texts, and accept writes the texts back
        // by the same order. Read works on a copy of the stored text, or on an empty one where the
        // block has no string.
        m_texts[i] = texts[i].stored ? *texts[i].stored : std::string();
        QString message;
        const CTypedText::EResult r = CTypedText::Read(texts[i].edit->text(), m_texts[i], texts[i].most,
                                                       PageFieldCheck::FieldName(texts[i].edit), &message);
        if (CTypedText::Refused(r)) {
            tab(texts[i].edit);
            return PageTextCheck::Refuse(texts[i].edit, message);
        }
    }
    // The station list goes to the panel as a count byte and one byte per
    // station.
    const QStringList stations = m_stations->text().split(QRegularExpression("[^0-9]"));
    // The text was split at each character that is not a digit: "1,2;3" gives three parts. Two
    // separators in a row leave an empty part between them, which counts here as well.
    if (stations.size() > 255) {
        tab(m_stations);
        CMessageService::MessageBox(tr("%1: At most 255 stations; this list has %2.")
                                        .arg(PageFieldCheck::FieldName(m_stations).remove(':'))
                                        .arg(stations.size()),
                                    MB_OK | MB_ICONEXCLAMATION);
        m_stations->setFocus();
        return false;
    }
    for (const QString& station : stations) {
        long long number = 0;
        // A part in which no number is found is passed over; 255 is accepted and 256 refused, as a
        // station has to fit one byte.
        if (PageFieldCheck::LeadingNumber(station, 10, number) && number > 255) {
            tab(m_stations);
            return PageFieldCheck::Refuse(m_stations, 0, 255);
        }
    }
    // The system words: the head word as the panel keeps it (16 bits), the
    // parameter words 32 bits each, the two short words 16. A word is a whole
    // number ("12abc" and "-1" are refused, not stored as 0); one read from a
    // file past its width goes back as it came while it is not changed.
    auto word = [&](QLineEdit* edit, long long most, uint32_t stored) {
        // Held in 64 bits, so that ten typed digits such as 9999999999 are compared with the limit
        // at their full value instead of wrapping at 32 bits.
        long long number = 0;
        if (PageFieldCheck::WholeNumber(edit->text(), 10, number) &&
            (number == stored || (number >= 0 && number <= most)))
            return true;
        tab(edit);
        return PageFieldCheck::RefuseTyped(edit, 0, most);
    };
    // These run in the order of their fields' importance to the call alone: the first refusal ends
    // the check, so the user sees one message at a time.
    if (!word(m_headWord, SPanelSettingsBlock::kHeadWordMax, m_block.sysHeadWord) ||
        !word(m_shortA, 0xFFFF, m_block.sysShortA) || !word(m_shortB, 0xFFFF, m_block.sysShortB))
        return false;
    for (size_t i = 0; i < m_params.size(); ++i)
        if (!word(m_params[i], 0xFFFFFFFFLL, m_block.sysParamWords[i]))
            return false;
    return true;
}

void CDlgSysSet::accept()
{
    // Must stay ahead of every write below, which count on m_texts being filled and on the words
    // being numbers.
    if (!CheckValues())
        return;
    // An unchanged choice hands back the path as it came, so that the same
    // file spelled another way is not taken for another panel or device.
    auto chosen = [](QComboBox* combo, std::string& path) {
        // Going to another entry and back counts as unchanged. Choosing the entry for no device
        // has empty data and so clears the path.
        if (combo->currentIndex() != combo->property("initialIndex").toInt())
            path = QFile::encodeName(combo->currentData().toString()).toStdString();
    };
    chosen(m_panel, m_paths.panel);
    std::string* paths[3] = {&m_paths.mainDevice, &m_paths.slaveDevice, &m_paths.expandDevice};
    for (int i = 0; i < 3; ++i)
        chosen(m_devices[i], *paths[i]);
    m_block.mainPort = m_ports[0];
    m_block.slavePort = m_ports[1];
    m_block.expandPort = m_ports[2];
    m_block.scalingMode = m_scaling->currentIndex();
    // The positions are those of the names in MemoryPage. The boxes hold no negative values, so
    // the casts keep the numbers.
    m_block.memory.PFW_Number = uint32_t(m_memory[0]->value());
    m_block.memory.PSW_Visible = uint32_t(m_memory[1]->value());
    m_block.memory.PSW_Invisible = uint32_t(m_memory[2]->value());
    m_block.memory.CACHE_Number = uint32_t(m_memory[3]->value());
    m_block.memory.PSB_Size = uint32_t(m_memory[4]->value());
    std::string* texts[] = {m_block.projectName, m_block.projectTextB, m_block.projectTextC,
                            m_block.multiPanelStations};
    // A text the block has no string for is skipped, whatever was typed into its edit.
    for (size_t i = 0; i < m_texts.size(); ++i)
        if (texts[i])
            *texts[i] = m_texts[i];
    m_block.multiPanelMode = uint32_t(m_multiMode->currentIndex());
    // CheckValues took each word as a whole number in its range.
    auto typed = [](const QLineEdit* edit) {
        // A parameter word may reach 4294967295, more than an int holds, so it is read in 64 bits
        // and narrowed afterwards.
        long long number = 0;
        PageFieldCheck::WholeNumber(edit->text(), 10, number);
        return uint32_t(number);
    };
    m_block.sysHeadWord = typed(m_headWord);
    // CheckValues limits a changed short word to 65535, so the cast to 16 bits keeps it whole.
    m_block.sysShortA = uint16_t(typed(m_shortA));
    m_block.sysShortB = uint16_t(typed(m_shortB));
    for (size_t i = 0; i < m_params.size(); ++i)
        m_block.sysParamWords[i] = typed(m_params[i]);
    QDialog::accept();
}

void CDlgSysSet::Install()
{
    // The two tree nodes are not used by this dialog. The block and the paths are the caller's own
    // and are edited in place; the result is 1 after OK and 0 otherwise.
    CSystemTemplateLibrary::SetDialog([](CTreeNode*, CTreeNode*, SPanelSettingsBlock& block, QWidget* frame,
                                         CSystemTemplateLibrary::SIniPaths& paths) {
        CDlgSysSet dialog(block, paths, frame);
        return dialog.exec() == QDialog::Accepted ? 1 : 0;
    });
}
