#include "model/CodeToolChain.h"

#include "model/CodeCheckDepends.h"
#include "model/CodeCheckStore.h"

#include "platform/AppFolders.h"
#include "platform/HostPath.h"
#include "platform/FileWriter.h"
#include "platform/WinText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <regex>
#include <set>
#include <unordered_map>

namespace {

QString Q(const std::string& s)
{
    return QFile::decodeName(s.c_str());
}

std::string ReadFile(const std::string& path)
{
    QFile file(Q(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return std::string(all.constData(), static_cast<size_t>(all.size()));
}

std::string FunctionName(int number)
{
    return "f" + std::to_string(number);
}

// A check's outcome with what its compile left for the reports of the work
// folder; a check made ahead has not written them yet (`told` false).
struct SChecked
{
    CCodeToolChain::SCompile result;
    bool told = true;
    // The compiler wrote an output file, and what it said.
    bool hadOutput = false;
    std::string output;
    // The files the check read besides the tool chain's, stamped.
    std::string depends;
};

// A check begun or waiting on a CCodeCheckAhead's thread.
struct SFlight
{
    // Not begun yet: a Check that asks for it takes it over.
    bool queued = true;
    bool done = false;
    SChecked checked;
};

// The checks remembered while the program runs, by tool chain identity and
// code, and the checks under way; a compile may run on the download worker.
struct SCheckMemory
{
    std::mutex lock;
    std::condition_variable changed;
    std::unordered_map<std::string, SChecked> checks;
    std::unordered_map<std::string, std::shared_ptr<SFlight>> flights;
    // The checks each work folder keeps across runs, by folder, as read
    // from its file and added to since; under `storeLock`, which is taken
    // before `lock` when both are.
    std::mutex storeLock;
    std::unordered_map<std::string, std::vector<CCodeCheckStore::SCheck>> stored;
};

SCheckMemory& CheckMemory()
{
    static SCheckMemory memory;
    return memory;
}

// The checks the work folder `work` kept from earlier runs, read once per
// run into what the run remembers. They count as checked ahead: the first
// Check that takes one writes the folder's reports as its compile would
// have. `memory.storeLock` is held.
std::vector<CCodeCheckStore::SCheck>& StoredChecks(SCheckMemory& memory, const std::string& work)
{
    const auto found = memory.stored.find(work);
    if (found != memory.stored.end())
        return found->second;
    std::vector<CCodeCheckStore::SCheck>& checks = memory.stored[work] = CCodeCheckStore::Read(work);
    std::lock_guard<std::mutex> hold(memory.lock);
    for (const CCodeCheckStore::SCheck& check : checks) {
        SChecked known;
        known.told = false;
        known.result.ok = check.ok;
        known.result.errorList = check.errorList;
        known.result.warnings = check.warnings;
        known.result.folder = work;
        known.hadOutput = check.hadOutput;
        known.output = check.output;
        known.depends = check.depends;
        memory.checks.emplace(check.key, std::move(known));
    }
    return checks;
}

void RecallStoredChecks(const std::string& work)
{
    if (work.empty())
        return;
    SCheckMemory& memory = CheckMemory();
    const std::lock_guard<std::mutex> store(memory.storeLock);
    StoredChecks(memory, work);
}

// Keeps a check whose compiler ran to its end in its work folder's file for
// later runs. A file that cannot be written costs only a check next run.
void StoreCheck(const std::string& key, const SChecked& checked)
{
    const std::string& work = checked.result.folder;
    if (work.empty() || !checked.result.failure.empty())
        return;
    SCheckMemory& memory = CheckMemory();
    const std::lock_guard<std::mutex> store(memory.storeLock);
    std::vector<CCodeCheckStore::SCheck>& checks = StoredChecks(memory, work);
    CCodeCheckStore::SCheck check;
    check.key = key;
    check.ok = checked.result.ok;
    check.errorList = checked.result.errorList;
    check.warnings = checked.result.warnings;
    check.hadOutput = checked.hadOutput;
    check.output = checked.output;
    check.depends = checked.depends;
    CCodeCheckStore::Add(checks, std::move(check));
    CCodeCheckStore::WriteKeepingOthers(work, checks);
}

// The work folder's files are written and the tools run one at a time: a
// check made ahead shares the folder (and the source's name) with the
// compile that asked for it.
std::mutex& WorkFolderLock()
{
    static std::mutex lock;
    return lock;
}

// A file's path, size and modification time, or its path and "-" when it is
// missing.
void AddFileStamp(std::string& out, const QFileInfo& info)
{
    out += info.absoluteFilePath().toStdString();
    if (info.exists())
        out += ' ' + std::to_string(info.size()) + ' ' + std::to_string(info.lastModified().toMSecsSinceEpoch());
    else
        out += " -";
    out += '\n';
}

} // namespace

CCodeToolChain::CCodeToolChain(bool cePanel)
    : m_ce(cePanel)
{
}

std::string CCodeToolChain::CodeDirectory() const
{
    if (!m_codeDir.empty())
        return m_codeDir;
    const std::string program = CAppFolders::ProgramDir();
    const CHostPath::SResult found = CHostPath::Find(program, FolderName());
    return found.Ok() ? found.path : program + "/" + FolderName();
}

std::string CCodeToolChain::WorkDirectory(std::string* error) const
{
    std::string dir = m_workDir;
    if (dir.empty()) {
        // This running copy's own, so that two copies never compile or
        // link in one folder.
        const std::string data = CAppFolders::ToolWorkDir(error);
        if (data.empty())
            return {};
        dir = data + "/" + FolderName();
    }
    if (!QDir().mkpath(Q(dir + "/Release"))) {
        if (error)
            *error = "cannot create the C-code folder " + dir;
        return {};
    }
    return dir;
}

std::string CCodeToolChain::SourceText(int number, const std::string& code)
{
    std::string text = "#include \"Stdafx.h\"\r\n"
                       "#include \"Register.h\"\r\n"
                       "#define PSB(a)\t\tpsb(a)\r\n"
                       "#define wPSB(a)\t\tpsb[a>>4]\r\n"
                       "#define dPSB(a)\t\tpsb[double(a>>5)]\r\n"
                       "#define bPSW(a,b)\tpsw((a<<4)+b)\r\n"
                       "#define PSW(a)\t\tpsw[a]\r\n"
                       "#define dPSW(a)\t\tpsw[a/2.0]\r\n"
                       "#define bPFW(a,b)\tpfw((a<<4)+b)\r\n"
                       "#define PFW(a)\t\tpfw[a]\r\n"
                       "#define dPFW(a)\t\tpfw[a/2.0]\r\n"
                       "\r\n";
    text += "extern \"C\" __declspec(dllexport) void  WINAPI " + FunctionName(number) +
            "(CRegister&psb,CRegister&psw,CRegister&pfw)\r\n";
    text += "{\r\n";
    // The code keeps its own line breaks (CR LF from the edit control); a
    // lone LF becomes CR LF as a text-mode write makes it.
    text += CWinText::ToCrLf(code);
    text += "\r\n}\r\n\r\n";
    return text;
}

std::string CCodeToolChain::OptionText(bool ce, const std::string& codeDir, const std::string& sourcePath)
{
    if (ce)
        return "/nologo /W3 /D \"ARM\" /D \"_ARM_\" /D \"ARMV4I\" /D UNDER_CE=500 /D _WIN32_WCE=500 "
               "/D \"WCE_PLATFORM_QM47K\" /D \"UNICODE\" /D \"_UNICODE\" /D \"NDEBUG\" /D \"_AFXDLL\" /D \"_USRDLL\" "
               "/Fp\"Release/StdCpp.pch\" /Yu\"stdafx.h\" /Fo\"Release/\" /QRarch4T /QRinterwork-return /O2 /MC /c "
               "\r\r\n\"" +
               sourcePath + "\"";
    return "/MD /W3 /GX /O2 /D \"WIN32\" /D \"NDEBUG\" /D \"_WINDOWS\" /D \"_WINDLL\" /D \"_AFXDLL\" /D \"_MBCS\" "
           "/D \"_USRDLL\" \r\n"
           "/Fp\"Release/StdCpp.pch\" /Fo\"Release/\" /Fd\"Release/\" /FD /c\r\n"
           "/I\"" +
           codeDir + "\\VcInclude\" /I\"" + codeDir + "\\MfcInclude\"\r\n\"" + sourcePath + "\"";
}

std::string CCodeToolChain::BatchText(bool ce, const std::string& workDir, int number)
{
    const size_t colon = workDir.find(':');
    const std::string drive = colon == std::string::npos ? std::string() : workDir.substr(0, colon + 1);
    const std::string rest = colon == std::string::npos ? workDir : workDir.substr(colon + 1);
    return drive + "\r\ncd " + rest + "\r\n" + (ce ? "clarm.exe" : "cl.exe") + " @CL_Temp_" + FunctionName(number) +
           ".txt >CompileResult.txt\r\ncopy CompileResult.txt CompileResult1.txt";
}

std::string CCodeToolChain::MapCompileErrors(const std::string& output, const std::string& sourcePath)
{
    const std::vector<std::string> lines = CWinText::Lines(output);
    std::string list;
    // An error or warning on a generated line (a register macro's
    // definition), waiting for the note that names the user's line that
    // expands it.
    std::string pending;
    auto isProblem = [](const std::string& message) {
        return message.compare(0, 8, ": error:") == 0 || message.compare(0, 10, ": warning:") == 0
               || message.compare(0, 14, ": fatal error:") == 0;
    };
    // The source path, then the line number in parentheses.
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.compare(0, sourcePath.size(), sourcePath) != 0)
            continue;
        long long number = -1;
        if (line.size() > sourcePath.size() + 2 && line[sourcePath.size()] == '(') {
            static const std::regex digits("^\\(([0-9]{1,9})\\)");
            std::smatch m;
            const std::string rest = line.substr(sourcePath.size());
            if (std::regex_search(rest, m, digits))
                number = std::stoll(m[1].str());
        }
        const size_t colon = line.find(':', std::min(sourcePath.size(), line.size()));
        std::string message = colon == std::string::npos ? line : line.substr(colon);
        while (!message.empty() && message.back() == '\r')
            message.pop_back();
        if (number < 0) {
            // About the source as a whole (the driver's own findings).
            if (line.compare(sourcePath.size(), 3, " : ") == 0 && isProblem(message))
                list += message.substr(2) + "\r\n";
            continue;
        }
        if (number <= 12) {
            if (isProblem(message))
                pending = message;
            continue;
        }
        const long long user = number - 14;
        if (!pending.empty() && message.find("in expansion of macro") != std::string::npos) {
            list += "Line" + std::to_string(user) + pending + "\r\n";
            pending.clear();
        }
        // A note on the generated function head says nothing of the user's code.
        if (user < 1 && !isProblem(message))
            continue;
        list += "Line" + std::to_string(user) + message + "\r\n";
    }
    if (!pending.empty())
        list += pending.substr(2) + "\r\n";
    return list;
}

std::string CCodeToolChain::ObjectPath(int number) const
{
    const std::string work = WorkDirectory();
    return work.empty() ? std::string() : work + "/Release/" + FunctionName(number) + ".obj";
}

bool CCodeToolChain::ObjectFileExists(int number) const
{
    const std::string path = ObjectPath(number);
    return !path.empty() && QFileInfo(Q(path)).isFile();
}

std::string CCodeToolChain::Driver(const char* name, std::string* error) const
{
    const std::string dir = CodeDirectory();
    const CHostPath::SResult found = CHostPath::Find(dir, name);
    const QFileInfo info(found.Ok() ? Q(found.path) : QString());
    if (!found.Ok() || !info.isFile() || !info.isExecutable()) {
        if (error)
            *error = dir + "/" + name + " is missing or cannot be run.";
        return {};
    }
    return found.path;
}

struct CCodeToolChain::SQuiet
{
    bool hadOutput = false;
    std::string output;
    // The stamps of the files the compile read (CCodeCheckDepends).
    std::string depends;
};

CCodeToolChain::SCompile CCodeToolChain::Compile(int number, const std::string& code)
{
    return Run(number, code, nullptr);
}

CCodeToolChain::SCompile CCodeToolChain::Run(int number, const std::string& code, SQuiet* quiet)
{
    const std::lock_guard<std::mutex> folder(WorkFolderLock());
    SCompile result;
    const std::string work = WorkDirectory(&result.failure);
    if (work.empty())
        return result;
    result.folder = work;
    const std::string name = FunctionName(number);
    const std::string source = work + "/" + name + ".cpp";
    const std::string options = work + "/CL_Temp_" + name + ".txt";
    const std::string batch = work + "/" + name + ".bat";
    const std::string output = work + "/CompileResult.txt";
    const std::string errorList = work + "/CompileError.txt";
    const std::string depends = work + "/" + CCodeCheckDepends::kFileName;
    // An object of an earlier compile of this number must not pass for this one.
    QFile::remove(Q(ObjectPath(number)));

    std::string error;
    if (!CFileWriter::Save(source, SourceText(number, code), &error)
        || !CFileWriter::Save(options, OptionText(m_ce, CodeDirectory(), source), &error)
        || !CFileWriter::Save(batch, BatchText(m_ce, work, number), &error)) {
        result.failure = error;
    } else {
        const std::string driver = Driver(m_ce ? "clarm" : "cl", &result.failure);
        if (!driver.empty()) {
            CToolProcess::SRun run;
            run.program = driver;
            run.arguments = {"@CL_Temp_" + name + ".txt"};
            // Number 0 keeps no object: the driver need not make one
            // unless what the compiler says depends on it.
            if (number == 0)
                run.arguments.insert(run.arguments.begin(), "--check");
            // A check is remembered only while what it read stays as it was.
            if (quiet) {
                QFile::remove(Q(depends));
                run.arguments.insert(run.arguments.begin(), std::string("--depends=") + CCodeCheckDepends::kFileName);
            }
            run.workFolder = work;
            run.outputFile = output;
            run.timeoutMs = timeoutMs;
            run.cancelled = cancelled;
            if (CToolProcess::Run(run, &error) != CToolProcess::EResult::Finished)
                result.failure = error;
        }
    }
    result.ok = result.failure.empty() && ObjectFileExists(number);
    const std::string compilerOutput = ReadFile(output);
    const bool hadOutput = QFile::exists(Q(output));
    if (!result.ok)
        result.errorList = MapCompileErrors(compilerOutput, source);
    else
        result.warnings = MapCompileErrors(compilerOutput, source);
    if (quiet) {
        quiet->hadOutput = hadOutput;
        quiet->output = compilerOutput;
        quiet->depends = CCodeCheckDepends::Stamps(ReadFile(depends), work);
    } else {
        if (hadOutput)
            CFileWriter::Save(work + "/CompileResult1.txt", compilerOutput);
        else
            QFile::remove(Q(work + "/CompileResult1.txt"));
        if (!result.ok)
            CFileWriter::Save(errorList, result.errorList);
    }
    if (result.ok && number == 0)
        QFile::remove(Q(ObjectPath(0)));
    for (const std::string& temporary : {output, batch, options, source, depends})
        QFile::remove(Q(temporary));
    return result;
}

std::string CCodeToolChain::Identity() const
{
    std::string id = std::string(FolderName()) + '\n';
    const std::string dir = CodeDirectory();
    id += dir + '\n';
    // The headers and drivers of the code folder, and of the include folders
    // the option file names.
    const QDir code(Q(dir));
    for (const QString& sub : {QString(), QStringLiteral("VcInclude"), QStringLiteral("MfcInclude")}) {
        const QDir folder(sub.isEmpty() ? code.path() : code.filePath(sub));
        for (const QFileInfo& info : folder.entryInfoList(QDir::Files, QDir::Name))
            AddFileStamp(id, info);
    }
    // The folders the compiler takes headers from besides its options.
    for (const char* name : {"CPATH", "CPLUS_INCLUDE_PATH", "C_INCLUDE_PATH"})
        if (const char* value = std::getenv(name))
            id += std::string(name) + '=' + value + '\n';
    // The compiler the driver starts, as the search path finds it now.
    for (const char* compiler : {"g++", "arm-none-eabi-g++"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(compiler));
        const QString path = found.isEmpty() ? QString::fromLatin1(compiler) : QFileInfo(found).canonicalFilePath();
        AddFileStamp(id, QFileInfo(path));
    }
    return id;
}

namespace {

// What a compile of a checked code leaves in the work folder: the
// compiler's output, and the error list when it failed. `all` false: only
// the error list, as a check remembered from an earlier compile gives it.
void TellReports(const std::string& work, const SChecked& checked, bool all)
{
    if (work.empty())
        return;
    const std::lock_guard<std::mutex> folder(WorkFolderLock());
    if (all) {
        if (checked.hadOutput)
            CFileWriter::Save(work + "/CompileResult1.txt", checked.output);
        else
            QFile::remove(Q(work + "/CompileResult1.txt"));
    }
    if (!checked.result.ok)
        CFileWriter::Save(work + "/CompileError.txt", checked.result.errorList);
}

} // namespace

CCodeToolChain::SCompile CCodeToolChain::Check(const std::string& code)
{
    // __DATE__ and __TIME__ change an object's bytes, not whether the code
    // compiles, and a check keeps no object.
    const std::string key = Identity() + '\0' + code;
    RecallStoredChecks(WorkDirectory());
    SCheckMemory& memory = CheckMemory();
    std::shared_ptr<SFlight> flight;
    {
        std::unique_lock<std::mutex> hold(memory.lock);
        for (;;) {
            auto found = memory.checks.find(key);
            // A file it read has changed since (a header of the system's):
            // checked anew.
            if (found != memory.checks.end() && !CCodeCheckDepends::Current(found->second.depends)) {
                memory.checks.erase(found);
                found = memory.checks.end();
            }
            if (found != memory.checks.end()) {
                // Remembered; one checked ahead is told now, as if compiled here.
                const bool all = !found->second.told;
                found->second.told = true;
                const SChecked known = found->second;
                hold.unlock();
                if (all || !known.result.ok)
                    TellReports(WorkDirectory(), known, all);
                return known.result;
            }
            const auto ahead = memory.flights.find(key);
            if (ahead == memory.flights.end())
                break;
            if (ahead->second->queued) {
                // Not begun on the thread ahead: checked here.
                ahead->second->queued = false;
                flight = ahead->second;
                break;
            }
            const std::shared_ptr<SFlight> running = ahead->second;
            memory.changed.wait(hold, [&] { return running->done; });
            if (running->checked.result.failure.empty())
                continue;
            // The compiler did not run to its end there: that is this
            // check's outcome, told as if it ran here.
            const SChecked failed = running->checked;
            hold.unlock();
            TellReports(WorkDirectory(), failed, true);
            return failed.result;
        }
        if (!flight) {
            flight = std::make_shared<SFlight>();
            flight->queued = false;
            memory.flights[key] = flight;
        }
    }
    SChecked checked;
    SQuiet quiet;
    try {
        checked.result = Run(0, code, &quiet);
        checked.hadOutput = quiet.hadOutput;
        checked.output = std::move(quiet.output);
        checked.depends = std::move(quiet.depends);
        // The reports, as the compile writes them.
        TellReports(checked.result.folder, checked, true);
    } catch (...) {
        // Whoever waits for it is not left waiting.
        {
            std::lock_guard<std::mutex> hold(memory.lock);
            flight->done = true;
            flight->checked.result.failure = "the code could not be checked";
            if (const auto it = memory.flights.find(key); it != memory.flights.end() && it->second == flight)
                memory.flights.erase(it);
        }
        memory.changed.notify_all();
        throw;
    }
    {
        std::lock_guard<std::mutex> hold(memory.lock);
        flight->done = true;
        flight->checked = checked;
        if (const auto it = memory.flights.find(key); it != memory.flights.end() && it->second == flight)
            memory.flights.erase(it);
        if (checked.result.failure.empty())
            memory.checks.emplace(key, checked);
    }
    memory.changed.notify_all();
    StoreCheck(key, checked);
    return checked.result;
}

void CCodeToolChain::ForgetChecks()
{
    SCheckMemory& memory = CheckMemory();
    const std::lock_guard<std::mutex> store(memory.storeLock);
    for (const auto& [work, checks] : memory.stored)
        QFile::remove(Q(work + "/" + CCodeCheckStore::kFileName));
    memory.stored.clear();
    std::lock_guard<std::mutex> hold(memory.lock);
    memory.checks.clear();
}

bool CCodeToolChain::RunLinker(const std::string& commandFile, std::string* error)
{
    std::string why;
    const std::string work = WorkDirectory(&why);
    const std::string driver = work.empty() ? std::string() : Driver("link", &why);
    if (driver.empty()) {
        if (!work.empty())
            CFileWriter::Save(work + "/Link_Result.txt", "The C-code library was not linked: " + why + "\r\n");
        if (error)
            *error = why;
        return false;
    }
    CToolProcess::SRun run;
    run.program = driver;
    run.arguments = {"@" + commandFile};
    run.workFolder = work;
    run.outputFile = work + "/Link_Result.txt";
    run.timeoutMs = timeoutMs;
    run.cancelled = cancelled;
    const std::lock_guard<std::mutex> folder(WorkFolderLock());
    if (CToolProcess::Run(run, &why) != CToolProcess::EResult::Finished) {
        // The report says why the library is missing or old.
        CFileWriter::Save(run.outputFile, ReadFile(run.outputFile) + "\r\nThe C-code library was not linked: " + why +
                                              "\r\n");
        if (error)
            *error = why;
        return false;
    }
    return true;
}

std::string CCodeToolChain::DescribeLinkFailure(const std::string& report, const std::map<int32_t, std::string>& actions,
                                                const std::string& reportPath)
{
    // The linker names the object before what it misses in it
    //     ...ld: Release/f4.obj: in function `f4':
    //     f4.cpp:(.text+0x8): undefined reference to `PanelBeep(int)'
    // and an object of a library by its member's name.
    static const std::regex action("(^|[^A-Za-z0-9_])f([0-9]{1,9})\\.(obj|cpp|o)\\b");
    static const std::regex member("([A-Za-z0-9_.+-]+\\.o)(\\)|:)");
    static const std::regex undefined("undefined reference to [`']([^']*)'");
    std::map<int32_t, std::vector<std::string>> missing; // by number; -1: a library's
    // The actions whose objects have static constructors or destructors.
    std::map<int32_t, std::string> constructors;
    std::vector<std::string> other;
    int32_t current = -1;
    for (std::string line : CWinText::Lines(report)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty())
            continue;
        std::smatch m;
        const bool named = std::regex_search(line, m, action);
        if (named)
            current = static_cast<int32_t>(std::stol(m[2].str()));
        else if (line.find("in function") != std::string::npos && std::regex_search(line, m, member))
            current = -1;
        if (named && line.find("static constructors or destructors") != std::string::npos) {
            const size_t said = line.find("static constructors or destructors");
            constructors[current] = line.substr(said);
            continue;
        }
        if (std::regex_search(line, m, undefined)) {
            std::vector<std::string>& symbols = missing[current];
            if (std::find(symbols.begin(), symbols.end(), m[1].str()) == symbols.end())
                symbols.push_back(m[1].str());
            continue;
        }
        if (line.find("in function") != std::string::npos || line.find("ld returned") != std::string::npos)
            continue;
        // What else the tools said about the failure, once each.
        if (other.size() < 8 && std::find(other.begin(), other.end(), line) == other.end())
            other.push_back(line);
    }
    std::string text = "The C-code library was not linked, so nothing was sent: the panel keeps the project it has.";
    std::string library;
    for (const auto& [number, symbols] : missing) {
        std::string list;
        for (size_t i = 0; i < symbols.size(); ++i)
            list += (i == 0 ? "" : i + 1 == symbols.size() ? " and " : ", ") + symbols[i];
        if (number < 0) {
            library = "\nThe C library itself asks for " + list + ", which nothing defines.";
            continue;
        }
        const auto found = actions.find(number);
        const std::string who = found == actions.end() ? std::string("The C-code action") : found->second;
        text += "\n" + who + " (function f" + std::to_string(number) + ") calls " + list +
                ", which neither its code nor the panel's C library defines.";
    }
    for (const auto& [number, said] : constructors) {
        const auto found = actions.find(number);
        const std::string who = found == actions.end() ? std::string("The C-code action") : found->second;
        text += "\n" + who + " (function f" + std::to_string(number) +
                ") makes a C++ object with a constructor or destructor outside its call (a global or namespace "
                "object): " + said + ".";
    }
    text += library;
    if (missing.empty() && constructors.empty())
        for (const std::string& line : other)
            text += "\n" + line;
    text += "\nThe linker's report: " + reportPath;
    return text;
}

// ---- checks ahead ---------------------------------------------------------------

struct CCodeCheckAhead::SItem
{
    std::string key;
    std::string code;
    std::shared_ptr<SFlight> flight;
};

CCodeCheckAhead::CCodeCheckAhead(const CCodeToolChain& chain, const std::vector<std::string>& codes)
    : m_chain(chain)
{
    if (codes.empty())
        return;
    const std::string identity = m_chain.Identity();
    // Codes a run before this one checked need no thread.
    RecallStoredChecks(m_chain.WorkDirectory());
    SCheckMemory& memory = CheckMemory();
    {
        std::lock_guard<std::mutex> hold(memory.lock);
        for (const std::string& code : codes) {
            std::string key = identity + '\0' + code;
            if (const auto known = memory.checks.find(key); known != memory.checks.end()) {
                if (CCodeCheckDepends::Current(known->second.depends))
                    continue;
                memory.checks.erase(known);
            }
            if (memory.flights.count(key) != 0)
                continue;
            auto item = std::make_unique<SItem>();
            item->flight = std::make_shared<SFlight>();
            memory.flights[key] = item->flight;
            item->key = std::move(key);
            item->code = code;
            m_items.push_back(std::move(item));
        }
    }
    if (m_items.empty())
        return;
    try {
        m_thread = std::thread([this] { Work(); });
    } catch (...) {
        // No thread to be had: each Check runs its compiler itself.
        std::lock_guard<std::mutex> hold(memory.lock);
        for (const auto& item : m_items)
            if (const auto it = memory.flights.find(item->key); it != memory.flights.end() && it->second == item->flight)
                memory.flights.erase(it);
    }
}

CCodeCheckAhead::~CCodeCheckAhead()
{
    SCheckMemory& memory = CheckMemory();
    {
        std::lock_guard<std::mutex> hold(memory.lock);
        m_stop = true;
        for (const auto& item : m_items)
            if (item->flight->queued) {
                item->flight->queued = false;
                if (const auto it = memory.flights.find(item->key);
                    it != memory.flights.end() && it->second == item->flight)
                    memory.flights.erase(it);
            }
    }
    if (m_thread.joinable())
        m_thread.join();
}

void CCodeCheckAhead::Work()
{
    SCheckMemory& memory = CheckMemory();
    for (const auto& item : m_items) {
        {
            std::lock_guard<std::mutex> hold(memory.lock);
            if (m_stop)
                return;
            // Taken over by a Check, or dropped.
            if (!item->flight->queued)
                continue;
            item->flight->queued = false;
        }
        SChecked checked;
        checked.told = false;
        CCodeToolChain::SQuiet quiet;
        try {
            checked.result = m_chain.Run(0, item->code, &quiet);
        } catch (...) {
            checked.result = CCodeToolChain::SCompile();
            checked.result.failure = "the code could not be checked";
        }
        checked.hadOutput = quiet.hadOutput;
        checked.output = std::move(quiet.output);
        checked.depends = std::move(quiet.depends);
        {
            std::lock_guard<std::mutex> hold(memory.lock);
            item->flight->done = true;
            item->flight->checked = checked;
            if (const auto it = memory.flights.find(item->key); it != memory.flights.end() && it->second == item->flight)
                memory.flights.erase(it);
            if (checked.result.failure.empty())
                memory.checks.emplace(item->key, checked);
        }
        // A compile waiting for the answer goes on at once; the file that
        // keeps it for later runs is written after (and before the object,
        // which joins this thread, goes).
        memory.changed.notify_all();
        StoreCheck(item->key, checked);
    }
}
