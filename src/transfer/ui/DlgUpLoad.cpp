#include "transfer/ui/DlgUpLoad.h"

#include "transfer/TransferState.h"
#include "transfer/TransferStrings.h"
#include "transfer/UploadWorker.h"
#include "transfer/ui/DlgDown.h"
#include "editor/ui/DlgPassword.h"
#include "model/EditorSettings.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "platform/ui/WrappedLabelFit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

constexpr unsigned CancelQuestion = 58015;
constexpr unsigned CancelCaption = 57737;

QString Text(const std::string& bytes)
{
    return CCodePage::ToQString(bytes);
}

} // namespace

CDlgUpLoad::CDlgUpLoad(std::string uploadDir, QWidget* parent)
    : QDialog(parent), m_uploadDir(std::move(uploadDir))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Upload"));
    m_status = new QLabel(this);
    m_status->setObjectName("9416");
    // Long messages (a link that did not open) wrap instead of being cut off.
    m_status->setWordWrap(true);
    m_status->setMinimumWidth(360);
    // The dialog grows with the lines the text takes.
    m_fit = new CWrappedLabelFit({m_status}, this);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("9417");
    m_progress->hide();
    m_button = new QPushButton(tr("Cancel"), this);
    m_button->setObjectName("1121");
    m_button->setAutoDefault(false);
    connect(m_button, &QPushButton::clicked, this, [this] { OnCancel(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    askPassword = [this](bool again) -> std::optional<uint32_t> {
        uint32_t password = 0;
        const QString note =
            again ? tr("The panel refused this password. Type the upload password given when the project was "
                       "downloaded with its source, or choose Cancel to end the upload.")
                  : QString();
        if (!CDlgPassword::AskPassword(password, this, note))
            return std::nullopt;
        return password;
    };
    m_worker = std::make_unique<CUploadWorker>(*this, m_uploadDir);
}

CDlgUpLoad::~CDlgUpLoad()
{
    if (m_started && !m_worker->Finished()) {
        // The worker may be waiting for this thread to show a text: keep
        // answering until it has finished.
        m_worker->Cancel();
        while (!m_worker->WaitFinished(10))
            QCoreApplication::processEvents();
    }
    m_worker.reset();
    Transfer().g_LinkEvent.Set();
}

void CDlgUpLoad::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        // The links the user set up, the remembered port first, as the
        // download dialog finds the panel.
        CDlgDown::PrepareLinkSettings();
        m_worker->Start();
    }
}

void CDlgUpLoad::OnUi(std::function<void()> fn, bool wait)
{
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(this, std::move(fn), wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void CDlgUpLoad::SetStatusText(const std::string& text)
{
    OnUi(
        [this, text] {
            m_status->setText(Text(text));
            m_fit->Fit();
            // The button waits while the project compiles.
            const std::string compiling = LoadText(TransferStrings::Compiling);
            m_button->setEnabled(compiling.empty() || text != compiling);
        },
        true);
}

void CDlgUpLoad::SetProgressRange(int low, int high)
{
    OnUi([this, low, high] { m_progress->setRange(low, high); }, true);
}

void CDlgUpLoad::SetProgressPos(int pos)
{
    OnUi([this, pos] { m_progress->setValue(pos); }, false);
}

void CDlgUpLoad::ShowProgress(bool show)
{
    OnUi([this, show] { m_progress->setVisible(show); }, true);
}

void CDlgUpLoad::SetCloseButton(const std::string& caption)
{
    OnUi(
        [this, caption] {
            m_button->setText(Text(caption));
            m_button->setEnabled(true);
            m_resultShown = true;
        },
        true);
}

bool CDlgUpLoad::UserMode() const
{
    return EditorSettings().g_UserMode != 0;
}

std::optional<uint32_t> CDlgUpLoad::AskPassword(bool again)
{
    std::optional<uint32_t> answer;
    OnUi([this, &answer, again] { answer = askPassword ? askPassword(again) : std::nullopt; }, true);
    return answer;
}

void CDlgUpLoad::UploadSucceeded(const std::string& projectPath)
{
    OnUi(
        [this, projectPath] {
            m_projectPath = projectPath;
            accept();
        },
        false);
}

void CDlgUpLoad::OnCancel()
{
    STransferState& state = Transfer();
    if (!state.g_LinkAlive || m_resultShown) {
        // The upload has ended (the button may read Close a moment before the
        // worker clears the link-alive flag): Close ends the dialog once the
        // worker is done.
        CloseWhenFinished();
        return;
    }
    // The worker's next request waits while the user answers.
    state.g_LinkEvent.Reset();
    const int answer = CMessageService::MessageBox(Text(LoadText(CancelQuestion)),
                                                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                                                   Text(LoadText(CancelCaption)));
    if (answer == IDYES && (m_resultShown || m_worker->Finished())) {
        // The upload ended while the question was open: nothing is left to
        // cancel, and the answer closes the dialog.
        state.g_LinkEvent.Set();
        CloseWhenFinished();
    } else if (answer == IDYES) {
        if (m_button->text() != Text(LoadText(TransferStrings::CloseCaption)))
            m_button->setEnabled(false);
        m_worker->Cancel();
    } else {
        state.g_LinkEvent.Set();
    }
}

void CDlgUpLoad::CloseWhenFinished()
{
    if (!m_started || m_worker->WaitFinished(100)) {
        KeepUploadedProject();
        accept();
    }
}

void CDlgUpLoad::KeepUploadedProject()
{
    // The worker shows the result and the Close button before it tells the
    // dialog where the project is: a Close pressed in that moment still
    // ends the dialog with the project that arrived.
    if (m_started && m_projectPath.empty() && m_worker->Finished())
        m_projectPath = m_worker->ProjectPath();
}

void CDlgUpLoad::closeEvent(QCloseEvent* event)
{
    // Closing the window cancels without a question; the dialog ends only
    // once the worker has finished.
    m_worker->StopQuietly();
    if (m_worker->WaitFinished(100)) {
        KeepUploadedProject();
        event->accept();
        accept();
        return;
    }
    event->ignore();
}

void CDlgUpLoad::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape do not end the upload; the button does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDlgUpLoad::reject()
{
    OnCancel();
}
