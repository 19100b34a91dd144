/*
 * Compiles the project into run data for the PC run-time, starts that run-time as a child process
 * and copies it to another folder. RunSimulator chains the steps: Build writes RunData.dvm into
 * the run-time folder and links the C-code library if the project has code numbers, then
 * StartSimulator replaces a process that is still running. They share m_runtimeDir, which Build
 * reads again from the settings if the constructor was given no folder; starting and exporting use
 * it as it stands. Failures come back as a result value with the text in m_error, but a failed
 * link does not change the result of Build.
 */
#include "transfer/PcRuntime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "compile/ProjectDownload.h"
#include "compile/ProjectRunData.h"
#include "compile/RunDataFile.h"
#include "model/AppServices.h"
#include "model/CodeToolChain.h"
#include "platform/SettingsFile.h"
#include "model/DeviceConfig.h"
#include "platform/FileWriter.h"
#include "platform/HostPath.h"
#include "model/PanelFamily.h"

namespace {

// Paths are kept as std::string in the file system's encoding. This turns them into Qt's form, and
// QFile::encodeName is the way back wherever a path leaves Qt.
QString Q(const std::string& s)
{
    return QFile::decodeName(s.c_str());
}

// Expects bare line feeds: a text that already has CR LF would end up with two carriage returns
// per line.
std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool WriteFile(const QString& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr)
{
    return CFileWriter::Save(QFile::encodeName(path).toStdString(), bytes, error);
}

bool WriteText(const QString& path, const std::string& text)
{
    return WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A type name from the run-time's device list names a file of its Device
// folder: nothing that could lead out of it.
bool PlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

} // namespace

std::string CPcRuntime::InstalledDir()
{
    // Read at each call: a value edited in the file by hand while the
    // program runs is seen too.
    const CSettingsFile settings(QStringLiteral("MORVATH"), QStringLiteral("Korvinel"));
    // A stored value that is too long is cut here, whereas SetInstalledDir refuses one. Without a
    // stored value the result is empty, which Build reports as NotInstalled.
    return QFile::encodeName(settings.Value(QStringLiteral("SelvanePath")).toString().left(MaxDirLength))
        .toStdString();
}

bool CPcRuntime::SetInstalledDir(const std::string& dir, std::string* error)
{
    const QString value = Q(dir);
    if (value.size() > MaxDirLength) {
        if (error)
            *error = "the PC run-time folder's name is longer than " + std::to_string(MaxDirLength) + " characters";
        return false;
    }
    CSettingsFile settings(QStringLiteral("MORVATH"), QStringLiteral("Korvinel"));
    // An empty folder removes the entry instead of storing an empty text.
    if (value.isEmpty())
        settings.Remove(QStringLiteral("SelvanePath"));
    else
        settings.SetValue(QStringLiteral("SelvanePath"), value);
    // Written only when the folder changed; the file stays whole either way.
    std::string why;
    if (!settings.Write(&why)) {
        if (error)
            *error = "the PC run-time folder was not stored (" + why + ")";
        return false;
    }
    return true;
}

// An empty folder means "follow the setting". This is noted before the body fills m_runtimeDir,
// since afterwards the two cases could no longer be told apart. The flag reads the member because
// the parameter has been moved from, so m_runtimeDir must be declared before m_followsSetting. The
// project is held as a plain pointer: the caller keeps it alive for as long as Build may be
// called.
CPcRuntime::CPcRuntime(std::string runtimeDir, std::string codeDir, IDownloadProject* project)
    : m_runtimeDir(std::move(runtimeDir)), m_followsSetting(m_runtimeDir.empty()), m_codeDir(std::move(codeDir)),
      m_project(project)
{
    if (m_followsSetting)
        m_runtimeDir = InstalledDir();
}

CPcRuntime::~CPcRuntime()
{
    // The simulator does not outlive this object. Destruction can block for up to twice
    // closeTimeoutMs.
    CloseSimulator(closeTimeoutMs);
}

CPcRuntime::EResult CPcRuntime::Fail(EResult result, const std::string& error)
{
    m_error = error;
    return result;
}

CPcRuntime::EResult CPcRuntime::Build(bool online)
{
    m_error.clear();
    // Picks up a folder changed in the settings since the last build, without a new object being
    // needed.
    if (m_followsSetting)
        m_runtimeDir = InstalledDir();
    if (m_runtimeDir.empty() || !QFileInfo(Q(m_runtimeDir)).isDir())
        return Fail(EResult::NotInstalled, "no PC run-time folder");
    const std::string panel = DeviceConfig().g_Panel.GetName();
    if (HasNoPcSimulation(panel))
        return Fail(EResult::NoSimulation, panel + " has no PC simulation");

    SDownloadImageRequest request;
    request.withDownloadLibraries = online;
    request.pcSimulationBuild = true;
    // Holds the project created here until the function returns; a project passed to the
    // constructor is used but not owned.
    std::unique_ptr<CProjectDownload> own;
    IDownloadProject* project = m_project;
    if (!project) {
        own = std::make_unique<CProjectDownload>();
        project = own.get();
    }
    m_warnings.clear();
    SDownloadImageResult compiled = project->BuildDownloadImage(request);
    // Taken before the result is checked, so the warnings can also be shown after a failed
    // compilation.
    m_warnings = compiled.warnings;
    if (!compiled.ok)
        return Fail(EResult::Failed, compiled.error);
    std::string error;
    CRunDataFile::Content content = ProjectRunDataHeader(CRunDataFile::Variant::Pc, online);
    content.image = std::move(compiled.image);
    content.systemBlock = std::move(compiled.systemBlock);
    const std::vector<uint8_t> bytes = CRunDataFile::ToBytes(content, &error);
    // Empty bytes are the sign of failure. Returning here keeps the RunData.dvm of the previous
    // build in place.
    if (bytes.empty())
        return Fail(EResult::Failed, "The run data cannot be written: " + error + ".");
    if (!WriteFile(Q(m_runtimeDir) + "/RunData.dvm", bytes, &error))
        return Fail(EResult::Failed, "The run data cannot be written: " + error + ".");
    // Comes after the run data is written. Whatever the linker does, Build reports Done, and if no
    // library is produced the run-time folder keeps the one it had.
    if (!compiled.codeNumbers.empty())
        LinkCodeLibrary(compiled.codeNumbers);
    return EResult::Done;
}

void CPcRuntime::LinkCodeLibrary(const std::vector<int32_t>& codeNumbers)
{
    if (m_codeDir.empty())
        return;
    const QString dir = Q(m_codeDir);
    QDir().mkpath(dir + "/Release");
    // Removes the library of an earlier link, so that finding the file after the linker has run
    // means this run made it.
    QFile::remove(dir + "/Release/StdCpp.dll");
    const bool ceModel = IsCePanelName(DeviceConfig().g_Panel.GetName());
    WriteText(dir + "/Link_Temp.txt", LinkCommandText(ceModel, codeNumbers));
    WriteText(dir + "/Link.bat", LinkBatchText(m_codeDir));
    if (ceModel) {
        // The C code of a Windows CE model is compiled for the panel's
        // processor; the run-time on the PC cannot load it and keeps the
        // library it has.
        WriteText(dir + "/Link_Result.txt",
                  Crlf("The C-code library was not linked for the PC run-time: the C code of a Windows CE panel "
                       "is compiled for the panel's processor.\n"));
        return;
    }
    // The linker is started as the batch file would start it, but with an
    // argument list and a time limit; link errors stay in Link_Result.txt.
    CCodeToolChain linker(false);
    linker.SetWorkDirectory(m_codeDir);
    if (!codeToolDir.empty())
        linker.SetCodeDirectory(codeToolDir);
    linker.timeoutMs = linkTimeoutMs;
    // On failure nothing is copied, so the run-time keeps its previous library.
    if (!linker.RunLinker(m_codeDir + "/Link_Temp.txt"))
        return;
    const QString built = dir + "/Release/StdCpp.dll";
    if (QFile::exists(built)) {
        const QString target = Q(m_runtimeDir) + "/StdCpp.dll";
        CFileWriter::Copy(QFile::encodeName(built).toStdString(), QFile::encodeName(target).toStdString());
    }
}

// Gives the linker's response file. Each code number adds one object file: 3 and 12 append "
// .\Release\f3.obj .\Release\f12.obj", or the same names from ARMV4IDbg for a CE model.
std::string CPcRuntime::LinkCommandText(bool ceModel, const std::vector<int32_t>& codeNumbers)
{
    std::string text;
    if (ceModel) {
        text = "/nologo /base:\"0x00100000\" /stack:0x10000,0x1000 /entry:\"_DllMainCRTStartup\" /dll "
               "/incremental:yes /pdb:\"ARMV4IDbg//StdCpp.pdb\" /debug /def:\".\\StdCpp.def\" "
               "/out:\"ARMV4IDbg/StdCpp.dll\" /implib:\"ARMV4IDbg/StdCpp.lib\" /subsystem:windowsce,5.00 "
               "/defaultlib:mfcs42.lib /MACHINE:THUMB \n.\\Release\\StdAfx.obj\n.\\Release\\StdCpp.obj\n";
        for (int32_t n : codeNumbers)
            text += " .\\ARMV4IDbg\\f" + std::to_string(n) + ".obj";
    } else {
        text = "/subsystem:windows /dll /libpath:\"./MfcLib/\" /libpath:\"./VcLib/\" /incremental:no "
               "/pdb:\"Release/StdCpp.pdb\" /machine:I386 /def:\".\\StdCpp.def\" /out:\"Release/StdCpp.dll\" "
               "/implib:\"Release/StdCpp.lib\"  .\\Release\\StdCpp.obj .\\Release\\StdAfx.obj";
        for (int32_t n : codeNumbers)
            text += " .\\Release\\f" + std::to_string(n) + ".obj";
    }
    return Crlf(text);
}

std::string CPcRuntime::LinkBatchText(const std::string& codeDir)
{
    // Split because "cd" alone does not change the drive in a Windows batch file: "C:\Work" gives
    // the line "C:" and then cd "\Work". Without a colon the first line stays empty and the whole
    // path goes to cd.
    const size_t colon = codeDir.find(':');
    const std::string drive = colon == std::string::npos ? std::string() : codeDir.substr(0, colon + 1);
    const std::string rest = colon == std::string::npos ? codeDir : codeDir.substr(colon + 1);
    return Crlf(drive + "\ncd \"" + rest + "\"\nlink.exe @\"" + codeDir + "\\Link_Temp.txt\" >Link_Result.txt");
}

std::string CPcRuntime::ProgramPath() const
{
    // A run-time built for this machine first, then the one the installation names.
    for (const char* name : {"Selvane", "Selvane.exe"}) {
        const CHostPath::SResult found = CHostPath::Find(m_runtimeDir, name);
        // The check for a plain file passes over a folder that happens to have the program's name.
        // An empty result means that neither name was found.
        if (found.Ok() && QFileInfo(Q(found.path)).isFile())
            return found.path;
    }
    return std::string();
}

// Does nothing when no process was started. The wait applies to the polite request and again after
// the kill, so the call can take up to twice waitMs.
void CPcRuntime::CloseSimulator(int waitMs)
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        // Asked to end first; one that does not is stopped.
        m_process->terminate();
        if (!m_process->waitForFinished(waitMs)) {
            m_process->kill();
            m_process->waitForFinished(waitMs);
        }
    }
    m_process.reset();
}

CPcRuntime::EResult CPcRuntime::RunSimulator(bool online)
{
    const EResult built = Build(online);
    // A failed build is returned as it is, so old run data is never started in its place.
    return built != EResult::Done ? built : StartSimulator();
}

CPcRuntime::EResult CPcRuntime::StartSimulator()
{
    m_error.clear();
    // The old process has to end before its register file is deleted below and before a second one
    // starts in the same folder.
    CloseSimulator(closeTimeoutMs);
    // The run-time starts with fresh retained registers.
    const CHostPath::SResult registers = CHostPath::Find(m_runtimeDir, "PFW.dat");
    if (registers.Ok())
        QFile::remove(Q(registers.path));

    const std::string program = ProgramPath();
    if (program.empty())
        return Fail(EResult::CannotRun, "The PC run-time program (Selvane.exe) is not in " + m_runtimeDir + ".");
    QFile file(Q(program));
    if (!file.open(QIODevice::ReadOnly))
        return Fail(EResult::CannotRun, "The PC run-time program " + program + " cannot be read.");
    // Windows executables begin with the letters "MZ". Checking them gives a clear message instead
    // of a failed start.
    if (file.read(2) == "MZ")
        return Fail(EResult::CannotRun,
                    "The PC run-time program " + program + " is a Windows program and cannot run on this machine.");
    file.close();
    if (!QFileInfo(Q(program)).isExecutable())
        return Fail(EResult::CannotRun, "The PC run-time program " + program + " is not executable.");

    // Kept local until the start has succeeded; on failure it is destroyed here and m_process
    // stays empty.
    auto process = std::make_unique<QProcess>();
    process->setWorkingDirectory(Q(m_runtimeDir));
    process->setProgram(Q(program));
    process->setArguments({});
    process->start();
    if (!process->waitForStarted(5000))
        return Fail(EResult::CannotRun,
                    "The PC run-time program " + program + " did not start: " + process->errorString().toStdString());
    m_process = std::move(process);
    return EResult::Done;
}

// Gives candidate names relative to the run-time folder, with backslashes. Not each of them has to
// exist, as Export skips what it cannot find. The fixed names come first, then one ini file per
// listed device type and every ini file of the Panel folder.
std::vector<std::string> CPcRuntime::ExportFiles() const
{
    std::vector<std::string> files = {
        "RunData.dvm",         "StdCpp.dll",          "SoftWare.ini",
        "Selvane.exe",         "Selvane",             "SelvaneCore.dll",
        "SelvaneDraw.dll",     "SelvaneLink.dll",     "SelvaneUsb.sys",
        "Device\\SelvaneCom.dll", "Device\\SelvaneGen.dll", "Device\\Device.ini",
    };
    const CHostPath::SResult list = CHostPath::Find(m_runtimeDir, "Device\\Device.ini");
    if (list.Ok())
        for (int i = 0;; ++i) {
            const std::string type
                = AppServices().ReadIniString("Device" + std::to_string(i), "TypeName", "", list.path);
            // Sections are read as Device0, Device1 and so on, and the first one without a
            // TypeName ends the list, so entries after a gap are not exported. A name that
            // PlainName rejects is only skipped.
            if (type.empty())
                break;
            if (PlainName(type))
                files.push_back("Device\\" + type + ".ini");
        }
    const CHostPath::SResult panels = CHostPath::Find(m_runtimeDir, "Panel");
    if (panels.Ok()) {
        QDir dir(Q(panels.path));
        const QStringList names = dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names)
            files.push_back("Panel\\" + QFile::encodeName(name).toStdString());
    }
    return files;
}

// Copies the run-time folder as it is now, without building first, so the exported RunData.dvm is
// the one from the last build.
CPcRuntime::EResult CPcRuntime::Export(const std::string& destination)
{
    m_error.clear();
    const QString target = Q(destination);
    // Made beforehand, since the listed files go either to the target itself or to one of these
    // two folders.
    for (const char* folder : {"Device", "Panel"})
        if (!QDir().mkpath(target + "/" + folder))
            return Fail(EResult::Failed, "The folder " + destination + "/" + folder + " cannot be created.");
    std::string failed;
    for (const std::string& name : ExportFiles()) {
        const CHostPath::SResult source = CHostPath::Find(m_runtimeDir, name);
        if (!source.Ok())
            continue; // a file this run-time does not have
        QString relative = Q(name);
        // "Panel\X.ini" becomes "Panel/X.ini", so the copy lands in the subfolder on systems where
        // a backslash is an ordinary character in a file name.
        relative.replace('\\', '/');
        const QString copy = target + "/" + relative;
        // A file that cannot be copied (or keep its permissions) does not
        // stop the others; the export then ends saying which.
        std::string reason;
        if (!CFileWriter::Copy(source.path, QFile::encodeName(copy).toStdString(), &reason))
            failed += "\n" + reason;
    }
    if (!failed.empty())
        return Fail(EResult::Failed, "The run-time in " + destination + " is not complete and may not run:" + failed);
    return EResult::Done;
}
