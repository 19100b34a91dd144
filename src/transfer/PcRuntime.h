#pragma once

#include <cstdint>

#include <memory>
#include <string>
#include <vector>

class IDownloadProject;
class QProcess;

// The PC run-time: a separate program in its own folder that runs a project
// on the PC. The editor compiles the open project into the folder's
// "RunData.dvm", starts the run-time on it as a simulation, or copies the
// run-time with the project into a folder of the user's choice. The program
// itself is outside this system: it is checked before it is started, and
// never started through a shell.
class CPcRuntime
{
public:
    enum class EResult {
        Done,
        NotInstalled,  // no run-time folder is set (string 57933)
        NoSimulation,  // the panel series has no PC simulation (string 58012)
        Failed,        // the project or a file failed; Error() says why
        CannotRun,     // the run-time program is missing or cannot run here; Error() says why
    };

    // The run-time's folder as the installation records it ("SelvanePath"
    // of the program's settings, read afresh, so that a change made while
    // the program runs counts at once); empty when the run-time is not
    // installed.
    static std::string InstalledDir();
    // Records the run-time's folder (empty: not installed); false with the
    // reason when the settings cannot be written.
    static bool SetInstalledDir(const std::string& dir, std::string* error = nullptr);
    // The longest folder name the setting holds.
    static constexpr int MaxDirLength = 260;

    // `runtimeDir` empty follows InstalledDir() at every build; `codeDir` is
    // the C-code work folder. `project` is what Build compiles; null: a
    // snapshot of the open project taken by each build.
    CPcRuntime(std::string runtimeDir, std::string codeDir, IDownloadProject* project = nullptr);
    ~CPcRuntime();

    // Compiles the open project into the folder's RunData.dvm (the online
    // flag compiles the devices' download libraries in).
    EResult Build(bool online);
    // Build, then StartSimulator.
    EResult RunSimulator(bool online);
    // After Build: closes the simulator started before, deletes the retained
    // registers and starts the run-time program in its folder.
    EResult StartSimulator();
    // After Build: copies the run-time with the project below `destination`.
    EResult Export(const std::string& destination);

    const std::string& Error() const { return m_error; }
    // The last build's compile warnings (each naming its screen and unit).
    const std::vector<std::string>& Warnings() const { return m_warnings; }
    const std::string& RuntimeDir() const { return m_runtimeDir; }
    // The simulator started last, null when none was started or it was
    // closed. Its signals tell when it ends.
    QProcess* Simulator() const { return m_process.get(); }
    // Ends the simulator started last: asked first, stopped by force after
    // `waitMs`. The program's exit uses a short wait.
    void CloseSimulator(int waitMs);
    // How long a previous simulator has to end after it was asked to, before
    // it is stopped by force.
    int closeTimeoutMs = 10000;
    // How long the link of the C-code library may take.
    int linkTimeoutMs = 120000;
    // The installation's "Code" folder with the linker (empty: the program folder's).
    std::string codeToolDir;

    // The run-time's files the export copies, below its folder, in order:
    // the fixed files, the device ini files the device list names (up to the
    // first gap in its section numbers) and the panel ini files.
    std::vector<std::string> ExportFiles() const;
    // The linker command file and batch file of the PC C-code library (CR LF lines).
    static std::string LinkCommandText(bool ceModel, const std::vector<int32_t>& codeNumbers);
    static std::string LinkBatchText(const std::string& codeDir);
    // The program the simulation starts; empty when there is none.
    std::string ProgramPath() const;

private:
    EResult Fail(EResult result, const std::string& error);
    void LinkCodeLibrary(const std::vector<int32_t>& codeNumbers);

    std::string m_runtimeDir;
    // The folder follows the setting (no folder was given).
    bool m_followsSetting = false;
    std::string m_codeDir;
    std::string m_error;
    std::vector<std::string> m_warnings;
    IDownloadProject* m_project = nullptr;
    std::unique_ptr<QProcess> m_process;
};
