#include "app/ui/KorvinelApp.h"

#include "app/CoreServices.h"
#include "app/AppState.h"
#include "app/DisplayApp.h"
#include "app/ProjectFile.h"
#include "app/ShellState.h"
#include "app/SoftwareName.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PagePrintWindow.h"
#include "app/ui/PageWarn.h"
#include "app/ui/SplashWnd.h"
#include "inhouse/FunctionLibrary.h"
#include "inhouse/LanguageLibrary.h"
#include "inhouse/ScreenPropertyLibrary.h"
#include "inhouse/SystemTemplateLibrary.h"
#include "inhouse/ui/DlgComInfo.h"
#include "inhouse/ui/DlgCustomGallery.h"
#include "inhouse/ui/DlgScreenProperty.h"
#include "inhouse/ui/DlgSysSet.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "inhouse/ui/TemplatePages.h"
#include "macros/ui/MacroFuncEditDlg.h"
#include "model/DeviceConfig.h"
#include "model/EditorSettings.h"
#include "model/UnitServices.h"
#include "platform/AppFolders.h"
#include "platform/CodePage.h"
#include "platform/FileDialogService.h"
#include "platform/FileName.h"
#include "platform/HostPath.h"
#include "platform/MessageService.h"
#include "platform/SkippedFiles.h"
#include "platform/ui/WidgetMessageService.h"
#include "platform/ui/FileDialogs.h"
#include "units/actions/ui/ActionPages.h"
#include "units/data/ui/KeyPages.h"
#include "units/shapes/ui/ShapePages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// How long after the main window is shown the faces are looked up: after
// its first paints, before a user has chosen a file to open.
constexpr int kFindFacesAfterMs = 300;

} // namespace

CKorvinelApp::CKorvinelApp() = default;

CKorvinelApp::~CKorvinelApp()
{
    ExitInstance();
}

CKorvinelApp::SCommandLine CKorvinelApp::ParseCommandLine(const std::vector<std::string>& arguments)
{
    SCommandLine line;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const QString text = QString::fromLatin1(a.data(), qsizetype(a.size()));
        if (text.compare("/nologo", Qt::CaseInsensitive) == 0 || text.compare("-nologo", Qt::CaseInsensitive) == 0) {
            line.showSplash = false;
        } else if (a.empty() || !line.projectFile.empty()) {
            continue;
        } else if (a.front() != '-' && a.front() != '/') {
            line.projectFile = a;
        } else if (a.front() == '/' && CFileName::Exists(a)) {
            line.projectFile = a;
        }
    }
    return line;
}

bool CKorvinelApp::Fail(const std::string& message, std::string* error)
{
    if (error)
        *error = message;
    CMessageService::MessageBox(QString::fromStdString(message), MB_OK | MB_ICONSTOP);
    return false;
}

bool CKorvinelApp::InitInstance(const QStringList& arguments, std::string* error)
{
    std::vector<QByteArray> bytes;
    for (const QString& a : arguments)
        bytes.push_back(QFile::encodeName(a));
    std::vector<const char*> argv;
    for (const QByteArray& a : bytes)
        argv.push_back(a.constData());
    return InitInstance(int(argv.size()), argv.data(), error);
}

bool CKorvinelApp::InitInstance(int argc, const char* const* argv, std::string* error)
{
    const SCommandLine line = ParseCommandLine(std::vector<std::string>(argv, argv + argc));
    CSplashWnd::EnableSplashScreen(line.showSplash);

    m_installed = true;
    InstallCoreServices();
    if (!CMessageService::Installed()) {
        m_messages = std::make_unique<CWidgetMessageService>();
        CMessageService::Install(m_messages.get());
    }
    m_sheets = std::make_unique<CWidgetPropertySheetService>();
    CPropertySheetService::Install(m_sheets.get());
    m_fileChooser = !CFileDialogService::IsInstalled();
    if (m_fileChooser)
        CFileDialogService::Install([](const SOpenFileRequest& request) {
            return CFileDialogs::GetOpenFileName(QApplication::activeWindow(), request.caption, request.directory,
                                                request.filter);
        });
    RegisterShapePages();
    RegisterActionPages();
    RegisterKeyPages();
    RegisterTemplatePages();
    CDlgComInfo::Install();
    CDlgScreenProperty::Install();
    CDlgCustomGallery::Install();
    CMacroFuncEditDlg::Install();
    CPageWarn::Register();
    CDlgSysSet::Install();
    CPagePrintWindow::Register();

    // The function library tells the interface language.
    std::string reason;
    m_functions = CFunctionLibrary::Load(CFunctionLibrary::ConfiguredFile(), &reason);
    if (!m_functions)
        return Fail(reason, error);
    CFunctionLibrary::SetCurrent(m_functions.get());
    AppState().languageName = m_functions->GetVexaLanguage();

    // The language library: the language's folder below the program folder.
    const std::string programDir = CAppFolders::ProgramDir();
    const CHostPath::SResult folder = CHostPath::Find(programDir, AppState().languageName);
    m_language = std::make_unique<CLanguageLibrary>();
    if (!m_language->Load(folder.Ok() ? folder.path : programDir + "/" + AppState().languageName, &reason))
        return Fail(reason, error);
    CLanguageLibrary::SetCurrent(m_language.get());

    AppState().g_SoftwareName = CSoftwareName::Read();

    // What the model and the device descriptions ask of the application.
    DisplayAppState().panelIniPath = [] { return DeviceConfig().g_Panel.GetIniPath(); };
    DisplayAppState().mainDeviceIniPath = [] { return DeviceConfig().g_MainDevice.GetIniPath(); };
    UnitServices().loadString = [](int id) {
        return CCodePage::FromQString(CLanguageLibrary::LoadString(static_cast<unsigned>(id)));
    };
    UnitServices().measureText = [](const std::string& text) {
        const QFontMetrics metrics(QApplication::font());
        return metrics.size(Qt::TextSingleLine, CCodePage::ToQString(text));
    };

    // Compile caches of an earlier run; each one independently, quietly.
    // They are in the folder of this running copy (the download keeps them
    // there): those of another copy running beside it stay.
    const std::string data = CAppFolders::ToolWorkDir();
    if (!data.empty())
        for (const char* cache : kCompileCaches)
            QFile::remove(QFile::decodeName((data + "/" + cache).c_str()));

    qApp->installEventFilter(this);
    m_frame = std::make_unique<CMainFrame>();
    if (!m_frame->Create()) {
        m_frame.reset();
        if (error)
            *error = "the main frame could not be created";
        return false;
    }
    // The recent-file list of the File menu, from the user's settings.
    m_frame->LoadRecentFiles();
    // Shown maximized; its size when the user restores it is 1280 x 860, or
    // what the screen has room for beside the window's frame. A frame shown
    // larger than the screen would also be drawn at that size first.
    QSize normal(1280, 860);
    m_frame->winId();
    if (const QWindow* window = m_frame->windowHandle(); window && window->screen())
        normal = normal.boundedTo(window->screen()->availableGeometry().size().shrunkBy(window->frameMargins()));
    m_frame->resize(normal);
    m_frame->showMaximized();
    // The files read so far that had to be skipped (a pipe or a folder in a
    // settings file's place) are named now that the window is up; those
    // skipped later, as they come.
    CSkippedFiles::SetNoticed([] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { CSkippedFiles::Report(); }, Qt::QueuedConnection);
    });
    CSkippedFiles::Report();
    // The faces project texts name are found in the font database on a
    // helper thread a moment after the window is up and drawn (both use that
    // database, and would wait for each other), while the user looks at it:
    // not beside the reading threads of the first open, which keep every
    // processor busy. An open before then finds them itself.
    QTimer::singleShot(kFindFacesAfterMs, m_frame.get(), [] { CProjectFile::FindFacesAhead(); });

    // The project file becomes the project's file only when it opens: a
    // file that is no project is refused with a message and never saved over.
    // The window is drawn first: a large project takes a moment to read,
    // which the user spends looking at the window instead of at nothing.
    if (!line.projectFile.empty()) {
        ShowFrameNow();
        m_frame->OpenProjectFile(line.projectFile);
    }
    return true;
}

void CKorvinelApp::ShowFrameNow()
{
    // The window system shows the window when it is ready for it (at once
    // offscreen; after a round trip on a display): a short wait for that,
    // then its first paint. No input is taken meanwhile.
    constexpr int kMostMs = 250;
    QElapsedTimer waited;
    waited.start();
    const QWindow* window = m_frame->windowHandle();
    while (window && !window->isExposed() && waited.elapsed() < kMostMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 10);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CKorvinelApp::ExitInstance()
{
    if (!m_installed)
        return;
    m_installed = false;
    CSkippedFiles::SetNoticed(nullptr);
    if (qApp)
        qApp->removeEventFilter(this);
    m_frame.reset();
    UnitServices().loadString = nullptr;
    UnitServices().measureText = nullptr;
    DisplayAppState().panelIniPath = nullptr;
    DisplayAppState().mainDeviceIniPath = nullptr;
    DeviceConfig().g_NetDevices.clear();
    if (CLanguageLibrary::Current() == m_language.get())
        CLanguageLibrary::SetCurrent(nullptr);
    m_language.reset();
    if (CFunctionLibrary::Current() == m_functions.get())
        CFunctionLibrary::SetCurrent(nullptr);
    m_functions.reset();
    CFunctionLibrary::SetComInfoDialog(nullptr);
    CScreenPropertyLibrary::SetDialog(nullptr);
    CGalleryLibrary::SetDialog({});
    CSystemTemplateLibrary::SetDialog(nullptr);
    if (CPropertySheetService::Installed() == m_sheets.get())
        CPropertySheetService::Install(nullptr);
    m_sheets.reset();
    if (m_fileChooser)
        CFileDialogService::Install({});
    m_fileChooser = false;
    if (m_messages && CMessageService::Installed() == m_messages.get())
        CMessageService::Install(nullptr);
    m_messages.reset();
}

bool CKorvinelApp::eventFilter(QObject* watched, QEvent* event)
{
    if (CSplashWnd::PreTranslateAppMessage(event))
        return true;
    return QObject::eventFilter(watched, event);
}
