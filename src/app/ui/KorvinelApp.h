#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class CFunctionLibrary;
class CLanguageLibrary;
class CMainFrame;
class CWidgetMessageService;
class CWidgetPropertySheetService;

// The application object: starts the program (function library, interface
// language, language library, software name, services, main frame, a
// project named on the command line), offers every event to the splash
// window first, and stops the program again.
class CKorvinelApp final : public QObject
{
public:
    struct SCommandLine
    {
        bool showSplash = true;  // "/nologo" or "-nologo" turns the splash off
        std::string projectFile; // the first argument that is not an option, as bytes
    };

    CKorvinelApp();
    ~CKorvinelApp() override;

    // The arguments as the system gave them: a file name is kept as its
    // bytes, which need not be UTF-8.
    static SCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

    // False when the program cannot start; the user has been told why
    // (the message also goes to `error`).
    bool InitInstance(int argc, const char* const* argv, std::string* error = nullptr);
    // The same with arguments that are text (UTF-8 file names).
    bool InitInstance(const QStringList& arguments, std::string* error = nullptr);
    // Takes the services and libraries down again.
    void ExitInstance();

    CMainFrame* MainFrame() const { return m_frame.get(); }
    const CLanguageLibrary& Language() const { return *m_language; }

    // Compile caches a previous run may have left; deleted at start.
    static constexpr const char* kCompileCaches[] = {"~~tProject~~.dat", "~~tMacro~~.dat"};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Fail(const std::string& message, std::string* error);
    // The main window shown and painted before anything more is done.
    void ShowFrameNow();

    std::unique_ptr<CWidgetMessageService> m_messages;
    std::unique_ptr<CWidgetPropertySheetService> m_sheets;
    bool m_fileChooser = false; // the open-file chooser is ours to take out again
    std::unique_ptr<CFunctionLibrary> m_functions;
    std::unique_ptr<CLanguageLibrary> m_language;
    std::unique_ptr<CMainFrame> m_frame;
    bool m_installed = false;
};
