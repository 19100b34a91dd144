#include "transfer/ui/DlgDown.h"

#include "compile/ProjectDownload.h"
#include "model/AppServices.h"
#include "model/EditorSettings.h"
#include "model/PanelFamily.h"
#include "model/UnitServices.h"
#include "platform/AppFolders.h"
#include "platform/CodePage.h"
#include "platform/HeapReserve.h"
#include "platform/IniStore.h"
#include "platform/MessageService.h"
#include "platform/OptionFile.h"
#include "platform/SaveFolder.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/WrappedLabelFit.h"
#include "transfer/CeDownload.h"
#include "transfer/DownloadAgain.h"
#include "transfer/LinkOptions.h"
#include "transfer/TransferState.h"
#include "transfer/TransferStrings.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr unsigned CancelQuestion = 57736;

QString Text(unsigned id)
{
    return CCodePage::ToQString(UnitServices().LoadString(static_cast<int>(id)));
}

} // namespace

CDlgDown::CDlgDown(const SDownloadDialogOptions& options, QWidget* parent, IDownloadProject* project)
    : QDialog(parent),
      m_options(options)
{
    setObjectName(QString::number(IDD));
    setModal(true);
    m_userMode = EditorSettings().g_UserMode != 0;

    // The caches live in the user's data folder (the program folder is
    // read-only), in the folder of this running copy: a copy downloading
    // beside another would otherwise empty and fill the same two caches,
    // and a download again would send one copy's screens with the macros
    // of both.
    const std::string dataDir = CAppFolders::DataDir();
    std::string cacheDir = CAppFolders::ToolWorkDir();
    if (cacheDir.empty())
        cacheDir = dataDir;
    // Without a kept compile, download again is a plain download: the
    // dialog says so, and that the project source of an earlier download
    // with it does not go to the panel this time.
    const bool againWithoutCache = !m_cache.Open(cacheDir, m_options.reuseCache) && m_options.reuseCache;
    if (againWithoutCache)
        m_options.reuseCache = false;
    if (m_options.writeDownloadFile) {
        const std::string hmi = CProjectDownload::MakeSetup().panelName;
        SDownloadJob probe;
        probe.setup.programDir = AppServices().GetExeDir();
        probe.setup.panelName = hmi;
        probe.DerivePaths();
        const int model = probe.HmiInt("Panel", "PanelModelCode");
        const std::string path =
            m_options.downloadFilePath.empty() ? dataDir + "/Export.dat" : m_options.downloadFilePath;
        m_downloadFile.Create(path, static_cast<uint8_t>(model & 0xFF));
    }

    if (!project) {
        m_ownProject = std::make_unique<CProjectDownload>();
        project = m_ownProject.get();
    }
    m_job.setup = CProjectDownload::MakeSetup();
    m_job.project = project;
    m_job.cache = &m_cache;
    m_job.dialog = this;
    m_job.reuseCache = m_options.reuseCache;
    m_job.includeSource = m_options.includeSource;
    // The Windows CE sequence's view of the project is read here, on the
    // user-interface thread; the worker compiles the download's project.
    m_job.ceSequence = [input = CeDownloadInputFromProject()](SDownloadJob& job) mutable {
        input.project = job.project;
        return RunCeDownload(input);
    };

    m_modeLabel = new QLabel(this);
    m_modeLabel->setObjectName(QString::number(kModeLabelId));
    m_filePath = new QLabel(this);
    m_filePath->setObjectName(kFilePathName);
    m_filePath->setWordWrap(true);
    m_filePath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_filePath->setVisible(m_options.writeDownloadFile);
    if (m_options.writeDownloadFile)
        m_filePath->setText(tr("File: %1").arg(QFile::decodeName(m_downloadFile.Path().c_str())));
    m_note = new QLabel(this);
    m_note->setObjectName(kNoteName);
    m_note->setWordWrap(true);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_note->setVisible(againWithoutCache && !m_options.writeDownloadFile);
    // A Windows CE panel keeps no project source.
    if (m_note->isVisibleTo(this))
        m_note->setText(CCodePage::ToQString(
            CompileAnewNote("no compile of an earlier download is kept",
                            IsCePanelName(m_job.setup.panelName) ? std::optional<bool>(false) : std::nullopt)));
    m_status = new QLabel(this);
    m_status->setObjectName(QString::number(kStatusId));
    m_status->setWordWrap(true);
    m_status->setMinimumWidth(360);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_modeLabel->setWordWrap(true);
    m_fit = new CWrappedLabelFit({m_status, m_modeLabel, m_note}, this);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QString::number(kProgressId));
    m_progress->setTextVisible(false);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QString::number(kCancelId));
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName("1");
    m_ok->hide();
    m_warningsLabel = new QLabel(tr("The compile left out or changed:"), this);
    m_warningsLabel->setObjectName("CompileWarningsLabel");
    m_warningsLabel->hide();
    m_warnings = new QListWidget(this);
    m_warnings->setObjectName("CompileWarnings");
    m_warnings->setWordWrap(true);
    m_warnings->setMinimumHeight(120);
    m_warnings->hide();
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancelTransfer(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_modeLabel);
    layout->addWidget(m_filePath);
    layout->addWidget(m_note);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addWidget(m_warningsLabel);
    layout->addWidget(m_warnings);
    layout->addLayout(buttons);

    // Caption and label by the first mode flag that is set.
    if (m_options.writeDownloadFile) {
        setWindowTitle(Text(58135));
        m_modeLabel->setText(Text(58136));
    } else if (m_options.reuseCache) {
        setWindowTitle(Text(58098));
        m_modeLabel->setText(Text(58099));
    } else if (m_options.includeSource) {
        setWindowTitle(Text(58124));
        m_modeLabel->setText(Text(58126));
    } else {
        setWindowTitle(tr("Download"));
        m_modeLabel->setText(Text(58125));
    }

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { StartWorker(); });
}

CDlgDown::~CDlgDown()
{
    {
        std::lock_guard lock(m_handoff->mutex);
        m_handoff->closing = true;
    }
    m_handoff->done.notify_all();
    m_worker.CancelAndJoin();
    STransferState& state = Transfer();
    if (state.g_DownloadDialog == this)
        state.g_DownloadDialog = nullptr;
    m_downloadFile.Close();
}

void CDlgDown::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_progress->hide();
    STransferState& state = Transfer();
    state.g_LinkAlive = 1;
    state.g_LinkEvent.Set();
    m_timer->start(50);
}

void CDlgDown::StartWorker()
{
    if (m_worker.Started())
        return;
    m_timer->stop();
    // The link-alive flag was set when the dialog opened; a Cancel answered
    // before the worker started must still end it.
    PrepareLinkSettings();
    m_worker.Start(m_job);
}

void CDlgDown::OnUiThread(std::function<void()> fn, bool wait)
{
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    std::shared_ptr<Handoff> handoff = m_handoff;
    unsigned long long ticket = 0;
    {
        std::lock_guard lock(handoff->mutex);
        if (handoff->closing)
            return;
        ticket = ++handoff->posted;
    }
    QMetaObject::invokeMethod(
        this,
        [handoff, fn = std::move(fn), ticket] {
            fn();
            {
                std::lock_guard lock(handoff->mutex);
                handoff->ran = std::max(handoff->ran, ticket);
            }
            handoff->done.notify_all();
        },
        Qt::QueuedConnection);
    if (!wait)
        return;
    std::unique_lock lock(handoff->mutex);
    handoff->done.wait(lock, [&] { return handoff->closing || handoff->ran >= ticket; });
}

void CDlgDown::FitStatus()
{
    m_fit->Fit();
}

void CDlgDown::ApplyStatus(const QString& text)
{
    if (m_cancelShown && text == Text(TransferStrings::Cancelled)) {
        m_status->setText(m_lastStep.isEmpty() ? QString() : tr("Stopped at: %1").arg(m_lastStep));
        FitStatus();
        return;
    }
    m_lastStep = text;
    m_status->setText(text);
    FitStatus();
    // Cancel works while the project compiles too: the compile stops
    // between its steps, and a C-code compiler under way is stopped at once.
}

void CDlgDown::SetStatusText(const std::string& text)
{
    const QString shown = CCodePage::ToQString(text);
    OnUiThread([this, shown] { ApplyStatus(shown); }, true);
}

void CDlgDown::SetProgressRange(int low, int high)
{
    OnUiThread([this, low, high] { m_progress->setRange(low, std::max(low, high)); }, false);
}

void CDlgDown::SetProgressPos(int pos)
{
    OnUiThread([this, pos] { m_progress->setValue(std::min(pos, m_progress->maximum())); }, false);
}

void CDlgDown::ShowProgress(bool show)
{
    OnUiThread([this, show] { m_progress->setVisible(show); }, false);
}

void CDlgDown::SetCloseButton(const std::string& caption)
{
    const QString text = CCodePage::ToQString(caption);
    OnUiThread(
        [this, text] {
            m_cancel->setText(text);
            m_cancel->setEnabled(true);
            // The result is shown: the button closes from now on, even in
            // the moment before the worker clears the link-alive flag.
            m_resultShown = true;
            // The worker has finished with the download file by now.
            if (m_options.writeDownloadFile && !m_downloadFile.Written()
                && m_modeLabel->text() != tr("The download was cancelled; no download file was written."))
                m_modeLabel->setText(tr("The download file was not written: the reason is below."));
        },
        true);
}

void CDlgDown::ShowOutcome(DownloadResult code, const std::string& port)
{
    const QString where = CCodePage::ToQString(port);
    OnUiThread(
        [this, code, where] {
            using namespace DownloadResults;
            const bool toFile = m_options.writeDownloadFile;
            if (code == Done) {
                // A download file keeps its label; its path is shown below it.
                if (toFile)
                    return;
                if (where.isEmpty())
                    m_modeLabel->setText(tr("The project was sent to the panel."));
                else
                    m_modeLabel->setText(tr("The project was sent to the panel on %1.").arg(where));
                FitStatus();
                return;
            }
            if (code == Cancelled) {
                m_cancelShown = true;
                if (toFile)
                    m_modeLabel->setText(tr("The download was cancelled; no download file was written."));
                else if (where.isEmpty())
                    m_modeLabel->setText(tr("The download was cancelled before a panel was found; nothing was "
                                            "sent."));
                else
                    m_modeLabel->setText(tr("The download to the panel on %1 was cancelled. The panel may hold "
                                            "only part of its firmware or of the project: download the project "
                                            "again before the panel is used.")
                                             .arg(where));
            }
            else
                m_modeLabel->setText(toFile ? tr("The download file was not written: the reason is below.")
                                            : tr("The download failed: the reason is below."));
            FitStatus();
            // The bar stops where the transfer stopped and says that it failed.
            m_progress->setTextVisible(true);
            m_progress->setFormat(code == Cancelled ? tr("Cancelled") : tr("Failed"));
            QPalette palette = m_progress->palette();
            palette.setColor(QPalette::Highlight, QColor(176, 32, 32));
            palette.setColor(QPalette::HighlightedText, Qt::white);
            m_progress->setPalette(palette);
            m_progress->setProperty("failed", true);
        },
        true);
}

CDownloadFile* CDlgDown::DownloadFile()
{
    return m_options.writeDownloadFile ? &m_downloadFile : nullptr;
}

void CDlgDown::ShowMessage(const std::string& text)
{
    const QString shown = CCodePage::ToQString(text);
    OnUiThread([shown] { CMessageService::MessageBox(shown, MB_OK); }, true);
}

void CDlgDown::ShowCompileWarnings(const std::vector<std::string>& warnings)
{
    QStringList shown;
    for (const std::string& text : warnings)
        shown << CCodePage::ToQString(text);
    OnUiThread(
        [this, shown] {
            m_warnings->clear();
            m_warnings->addItems(shown);
            m_warningsLabel->show();
            m_warnings->show();
            resize(std::max(width(), 640), height() + m_warnings->minimumHeight());
        },
        false);
}

void CDlgDown::ShowNote(const std::string& text)
{
    const QString shown = CCodePage::ToQString(text);
    OnUiThread(
        [this, shown] {
            m_note->setText(shown);
            m_note->show();
            FitStatus();
        },
        false);
}

void CDlgDown::OnCancelTransfer()
{
    STransferState& state = Transfer();
    if (!state.g_LinkAlive || m_worker.Finished() || m_resultShown) {
        accept();
        return;
    }
    // The worker stops before its next request while the user decides.
    state.g_LinkEvent.Reset();
    // The question is captioned like the dialog ("Download", "Write Download
    // File", ...); in a download file the panel is not touched.
    const QString question = m_options.writeDownloadFile
                                 ? tr("The download file is being written. Stop writing it? No file is kept.")
                                 : Text(CancelQuestion);
    const int answer =
        CMessageService::MessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, windowTitle());
    if (answer != IDYES) {
        state.g_LinkEvent.Set();
        return;
    }
    if (m_worker.Finished() || m_resultShown) {
        // The transfer ended while the question was open: nothing is left
        // to cancel, and the answer closes the dialog.
        state.g_LinkEvent.Set();
        accept();
        return;
    }
    if (m_cancel->text() != Text(TransferStrings::CloseCaption))
        m_cancel->setEnabled(false);
    state.Cancel();
    state.g_LinkEvent.Set();
}

void CDlgDown::reject()
{
    OnCancelTransfer();
}

void CDlgDown::closeEvent(QCloseEvent* event)
{
    STransferState& state = Transfer();
    state.Cancel();
    state.g_LinkEvent.Set();
    event->accept();
    QDialog::done(QDialog::Rejected);
}

void CDlgDown::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_ok->isHidden() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDlgDown::PrepareLinkSettings()
{
    STransferState& state = Transfer();
    state.g_DefaultComPort = EditorSettings().g_DefaultComPort;
    const std::string option = COptionFile::Path();
    SLinkSettings& s = state.settings;
    s.saveDefaultComPort = [option](const std::string& port) {
        EditorSettings().g_DefaultComPort = port;
        if (!option.empty())
            CIniStore::WriteString(option, "software", "DefaultComPort", port);
    };
    // Where this machine's links are (the options' link settings), read
    // afresh for every transfer: extra serial devices, the USB panel's ids
    // (or a simulated panel's socket), the Windows CE panel's device.
    SLinkOptions::ReadCurrent().ApplyTo(s);
}

void CDlgDown::RunDownloadDialog(QWidget* parent, const SDownloadDialogOptions& options)
{
    SDownloadDialogOptions chosen = options;
    if (chosen.writeDownloadFile && chosen.downloadFilePath.empty()) {
        chosen.downloadFilePath = AskDownloadFilePath(parent);
        if (chosen.downloadFilePath.empty())
            return;
    }
    auto dialog = std::make_unique<CDlgDown>(chosen, parent);
    dialog->exec();
    // The snapshot, the compile and the image are gone with the dialog: the
    // heaps give their memory back once it is freed (the snapshot's units lie
    // in the heaps of the threads that read it) rather than keeping it for
    // a download that may not come.
    CHeapReserve::FreeGivingBack([&dialog] { dialog.reset(); });
}

std::string CDlgDown::AskDownloadFilePath(QWidget* parent)
{
    // Where the user last saved (a project or a download file), else home.
    const QString folder = CSaveFolder::Start();
    std::unique_ptr<QFileDialog> dialog = CFileDialogs::Make(parent, Text(58135), QDir(folder).filePath("Export.dat"),
                                                             tr("Download files (*.dat);;All files (*)"));
    dialog->setObjectName("DownloadFileDialog");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix("dat");
    const QString path = CFileDialogs::RunAndFinish(std::move(dialog));
    if (path.isEmpty())
        return {};
    CSaveFolder::Remember(QFile::encodeName(path).toStdString());
    return QFile::encodeName(path).toStdString();
}
