#include "macros/MacroBuildTool.h"

#include "macros/MacroComFunc.h"
#include "macros/MacroFunc.h"
#include "macros/MacroProcessRunner.h"
#include "model/DeviceConfig.h"
#include "platform/AppFolders.h"
#include "platform/HostPath.h"
#include "platform/FileWriter.h"
#include "platform/WinText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The display name of the common code in mapped messages.
std::string CommonName()
{
    return CMacroComFunc().GetName();
}

// The integer at the start of `word` as the C library reads it: optional
// sign, decimal digits, 0 when there are none; clamped to int.
int LeadingInt(const std::string& word)
{
    errno = 0;
    const long v = std::strtol(word.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// One message line split the way the tool chain's messages are read. A
// message about a source line names it in the part before its first colon,
// with the word "line" and the number as that part's last word; its text is
// what follows that colon. A message is an error unless it says otherwise:
// a leading error kind and message codes ("Error: #20:", "error:", "Fatal
// error: C3900U:") are left out of the text, a warning or a note keeps its
// kind, and every other colon in the text stays (included files, quoted
// colons, the sizes of a region that is too small).
struct SMessage
{
    std::string text;
    bool hasLine = false;
    int line = 0;
};

std::string WithoutErrorKind(std::string text)
{
    static const QRegularExpression kind(
        "^\\s*(Error|error|Serious error|Fatal error|fatal error|#[0-9]+|[A-Z][0-9]{3,5}[A-Z]?):");
    for (;;) {
        const QRegularExpressionMatch m = kind.match(QString::fromStdString(text));
        if (!m.hasMatch())
            return text;
        text.erase(0, QString(m.captured(0)).toStdString().size());
    }
}

SMessage SplitMessage(const std::string& line)
{
    SMessage m;
    const size_t colon = line.find(':');
    const std::string head = line.substr(0, colon);
    if (head.find("line") != std::string::npos) {
        m.hasLine = true;
        const size_t blank = head.rfind(' ');
        m.line = LeadingInt(blank == std::string::npos ? head : head.substr(blank + 1));
        m.text = colon == std::string::npos ? line : WithoutErrorKind(line.substr(colon + 1));
    } else {
        m.text = WithoutErrorKind(line);
    }
    return m;
}

// What a message is to the build: an error stops it, a warning does not, a
// note says more of the message before it, and the chain of includes leads
// to the message after it.
enum class EMessageKind
{
    Error,
    Warning,
    Note,
    Include,
};

EMessageKind KindOf(const SMessage& message)
{
    static const QRegularExpression include("^In file included from ");
    // A warning or a note keeps its kind, also behind the included file it
    // is about ("Device.h(3): warning: ...").
    static const QRegularExpression kept("^\\s*(?:[^:()]+\\([0-9]+\\):\\s*)?(warning|note)\\s*:",
                                         QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromStdString(message.text);
    if (include.match(text).hasMatch())
        return EMessageKind::Include;
    const QRegularExpressionMatch match = kept.match(text);
    if (!match.hasMatch())
        return EMessageKind::Error;
    return match.captured(1).compare("note", Qt::CaseInsensitive) == 0 ? EMessageKind::Note : EMessageKind::Warning;
}

// The messages of a build in the order the user reads them: the errors that
// stopped it first, then the warnings, each kind in the tool chain's order
// and each message with the chain of includes before it and its notes after
// it. A long list of warnings (an undeclared sprintf in many macros) would
// otherwise push the error that stopped the build, which the compiler or the
// linker only says at the end, out of the message box.
class COrderedMessages
{
public:
    void Add(EMessageKind kind, const std::string& line)
    {
        if (kind == EMessageKind::Include) {
            m_includes += line;
            m_open = false;
            return;
        }
        if (kind == EMessageKind::Note && m_open) {
            m_groups.back().text += line;
            return;
        }
        m_groups.push_back({kind == EMessageKind::Error, m_includes + line});
        m_includes.clear();
        m_open = true;
    }

    std::string Text() const
    {
        std::string out;
        for (const bool errors : {true, false})
            for (const SGroup& group : m_groups)
                if (group.error == errors)
                    out += group.text;
        return out + m_includes;
    }

private:
    struct SGroup
    {
        bool error = false;
        std::string text;
    };
    std::vector<SGroup> m_groups;
    std::string m_includes;
    // The last message may take notes: no include came after it.
    bool m_open = false;
};

// A message's text as the user reads it: the build folder's own file names
// (the generated source "Mac1A2B.c", its copy and its object) become words
// that mean something to the user; `line` ends it with a line end.
std::string Plain(const std::string& text, bool line = true)
{
    static const QRegularExpression internal("\\bMac[0-9A-F]{1,8}(\\.gnu)?\\.(c|o)\\b");
    const std::string plain = QString::fromStdString(text).replace(internal, "the macros' source").toStdString();
    return line ? plain + "\r\n" : plain;
}

std::string Entry(const std::string& name, int line, const std::string& text)
{
    return name + ": line " + std::to_string(line) + ": " + text + "\r\n";
}

// A function's name becomes a C identifier in the source and an entry of the
// function table; anything else would not compile, or would shift the line
// mapping (a line end in a name), so it is refused before the tool chain runs.
bool IsIdentifier(const std::string& name)
{
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// A build folder's name as CreateTempFolder makes it.
bool IsBuildFolderName(const QString& name)
{
    static const QRegularExpression pattern("^Mac[0-9A-F]{1,8}$");
    return pattern.match(name).hasMatch();
}

std::string DefaultDeviceHeader()
{
    CDeviceConfig& config = DeviceConfig();
    std::string out;
    config.g_MainDevice.BuildMacroHeader(out);
    config.g_SlaveDevice.BuildMacroHeader(out);
    config.g_ExpandDevice.BuildMacroHeader(out);
    return out;
}

} // namespace

CMacroBuildTool::CMacroBuildTool()
    : deviceHeader(DefaultDeviceHeader)
    , m_runner(std::make_unique<CMacroProcessRunner>())
{
}

CMacroBuildTool::~CMacroBuildTool()
{
    DeleteTempFolders();
}

void CMacroBuildTool::SetMemoryLayout(uint32_t flashBase, uint32_t flashSize, uint32_t ramBase, uint32_t ramSize,
                                      uint32_t macroTableAddress)
{
    m_layout = SMacroMemoryLayout{flashBase, flashSize, ramBase, ramSize, macroTableAddress};
}

void CMacroBuildTool::SetRunner(std::unique_ptr<IMacroToolRunner> runner)
{
    m_runner = runner ? std::move(runner) : std::make_unique<CMacroProcessRunner>();
}

std::string CMacroBuildTool::ToolFolder() const
{
    if (!m_toolFolder.empty())
        return m_toolFolder;
    const std::string program = CAppFolders::ProgramDir();
    const CHostPath::SResult found = CHostPath::Find(program, "ARMTool");
    return found.Ok() ? found.path : program + "/ARMTool";
}

std::string CMacroBuildTool::WorkFolder(std::string* error) const
{
    std::string folder = m_workFolder;
    if (folder.empty()) {
        // This running copy's own: another copy's build folders are not
        // this copy's to clean up.
        const std::string data = CAppFolders::ToolWorkDir(error);
        if (data.empty())
            return {};
        folder = data + "/ARMTool";
    }
    if (!QDir().mkpath(Q(folder))) {
        if (error)
            *error = "cannot create the macro build folder " + folder;
        return {};
    }
    return folder;
}

bool CMacroBuildTool::CompileCode(const CMacroComFunc& code, bool compileOnly, std::string& outputPath,
                                  std::string& errors)
{
    std::string error;
    const std::string folder = CreateTempFolder(&error);
    if (folder.empty()) {
        errors += error + "\r\n";
        return false;
    }
    if (!WriteDeviceHeader(folder)) {
        errors += "cannot write " + folder + "/Device.h\r\n";
        return false;
    }
    std::string source;
    WriteIncludes(source);
    code.WriteSource(source);
    const std::string name = QFileInfo(Q(folder)).fileName().toStdString();
    const std::string sourcePath = folder + "/" + name + ".c";
    if (!WriteTextFile(sourcePath, source)) {
        errors += "cannot write " + sourcePath + "\r\n";
        return false;
    }
    std::string errorFile;
    const bool built = RunBuild(sourcePath, compileOnly, outputPath, errorFile, errors);
    // After a build too: its warnings.
    if (!errorFile.empty())
        errors += MapCodeErrors(ReadErrorFile(errorFile));
    return built;
}

bool CMacroBuildTool::CompileFunction(const CMacroFunc& func, const CMacroComFunc* common, bool compileOnly,
                                      std::string& outputPath, std::string& errors)
{
    return CompileFunctions({&func}, common, compileOnly, outputPath, errors);
}

bool CMacroBuildTool::CompileFunctions(const std::vector<const CMacroFunc*>& funcs, const CMacroComFunc* common,
                                       bool compileOnly, std::string& outputPath, std::string& errors)
{
    bool named = true;
    for (const CMacroFunc* f : funcs) {
        if (f && !IsIdentifier(f->GetName())) {
            errors += "\"" + f->GetName() + "\": a macro function's name must be a C identifier\r\n";
            named = false;
        }
    }
    if (!named)
        return false;
    std::string error;
    const std::string folder = CreateTempFolder(&error);
    if (folder.empty()) {
        errors += error + "\r\n";
        return false;
    }
    if (!WriteDeviceHeader(folder)) {
        errors += "cannot write " + folder + "/Device.h\r\n";
        return false;
    }
    const std::string name = QFileInfo(Q(folder)).fileName().toStdString();
    const std::string sourcePath = folder + "/" + name + ".c";
    if (!WriteTextFile(sourcePath, FunctionSource(funcs, common))) {
        errors += "cannot write " + sourcePath + "\r\n";
        return false;
    }
    std::string errorFile;
    const bool built = RunBuild(sourcePath, compileOnly, outputPath, errorFile, errors);
    // After a build too: its warnings.
    if (!errorFile.empty())
        errors += MapFunctionErrors(ReadErrorFile(errorFile), funcs, common);
    return built;
}

std::string CMacroBuildTool::CreateTempFolder(std::string* error)
{
    const std::string work = WorkFolder(error);
    if (work.empty())
        return {};
    // mkdir fails on an existing name, so a folder made here is ours alone.
    const uint32_t start = QRandomGenerator::global()->bounded(0x10000u);
    for (uint32_t i = 0; i < 0x10000u; ++i) {
        const QString name = "Mac" + QString("%1").arg((start + i) & 0xFFFFu, 4, 16, QChar('0')).toUpper();
        const QString path = Q(work) + "/" + name;
        if (QDir().mkdir(path)) {
            m_usedWorkFolder = work;
            return path.toStdString();
        }
    }
    if (error)
        *error = "cannot create a build folder in " + work;
    return {};
}

bool CMacroBuildTool::WriteDeviceHeader(const std::string& folder)
{
    const std::string text = deviceHeader ? deviceHeader() : std::string();
    return WriteTextFile(folder + "/Device.h", text);
}

void CMacroBuildTool::WriteIncludes(std::string& out)
{
    out += "#include \"..\\Include\\Lib.h\"\r\n";
    out += "#include \".\\Device.h\"\r\n";
}

void CMacroBuildTool::WriteFunctionTable(std::string& out, const std::vector<const CMacroFunc*>& funcs)
{
    // Entry 0 is the count, entry 1 the library's start-up; the function at
    // list position i stands in entry i + 2, which is the index the panel
    // calls it by.
    std::string list;
    for (size_t i = 0; i < funcs.size(); ++i) {
        if (i > 0)
            list += ", ";
        list += "(void*)" + funcs[i]->GetName();
    }
    out += "#pragma arm section rodata = \"FunTable\"\r\n";
    out += "void* const Funcs[] = {(void*)" + std::to_string(funcs.size()) + ", (void*)InitEnvironment, " + list +
           "};\r\n";
    out += "#pragma arm section rodata\r\n";
}

std::string CMacroBuildTool::FunctionSource(const std::vector<const CMacroFunc*>& funcs,
                                            const CMacroComFunc* common)
{
    std::string out;
    WriteIncludes(out);
    for (const CMacroFunc* f : funcs)
        f->WriteDeclaration(out);
    if (common)
        common->WriteSource(out);
    for (const CMacroFunc* f : funcs)
        f->WriteSource(out);
    WriteFunctionTable(out, funcs);
    return out;
}

std::string CMacroBuildTool::ScatterText(const SMacroMemoryLayout& layout, const std::string& name)
{
    auto region = [](const std::string& head, const std::string& body) {
        return "\t" + head + "\r\n\t{\r\n" + body + "\r\n\t}\r\n";
    };
    std::string out = "FLASH " + std::to_string(layout.flashBase) + " " + std::to_string(layout.flashSize) + "\r\n";
    out += "{\r\n";
    out += region("FUN_TABLE + 0", "\t\t\t" + name + ".o(FunTable)");
    out += region("BOOT_Code + 0", "\t\t*(+CODE)");
    out += region("BOOT_Const + 0", "\t\t*(+CONST)");
    out += region("BOOT_Ram " + std::to_string(layout.ramBase) + " " + std::to_string(layout.ramSize), "\t\t*(+ZI)");
    out += region("MacroTable " + std::to_string(layout.macroTableAddress), "\t\t\t" + name + ".o(MacroTable)");
    out += "}\r\n";
    return out;
}

bool CMacroBuildTool::WriteScatterFile(const std::string& base)
{
    const std::string name = QFileInfo(Q(base)).fileName().toStdString();
    return WriteTextFile(base + ".sct", ScatterText(m_layout, name));
}

bool CMacroBuildTool::RunBuild(const std::string& sourcePath, bool compileOnly, std::string& outputPath,
                               std::string& errorFile, std::string& errors)
{
    const std::string base = QFileInfo(Q(sourcePath)).path().toStdString() + "/" +
                             QFileInfo(Q(sourcePath)).completeBaseName().toStdString();
    const std::string name = QFileInfo(Q(base)).fileName().toStdString();
    if (!compileOnly && !WriteScatterFile(base)) {
        errors += "cannot write " + base + ".sct\r\n";
        return false;
    }
    if (!RunProcess({ToolFolder(), name, compileOnly ? "NO" : "YES"}, errors))
        return false;
    errorFile = name + "/error.txt";
    outputPath = base + (compileOnly ? ".o" : ".bin");
    return QFileInfo::exists(Q(outputPath));
}

bool CMacroBuildTool::RunProcess(const std::vector<std::string>& arguments, std::string& errors)
{
    const std::string tool = ToolFolder();
    const CHostPath::SResult driver = CHostPath::Find(tool, kDriverName);
    const QFileInfo info(driver.Ok() ? Q(driver.path) : QString());
    if (!driver.Ok() || !info.isFile() || !info.isExecutable()) {
        errors += "Create Process failed! The macro compiler was not found: " + tool + "/" + kDriverName +
                  " is missing or cannot be run.\r\n";
        return false;
    }
    std::string error;
    const std::string work = WorkFolder(&error);
    if (work.empty()) {
        errors += "Create Process failed! " + error + "\r\n";
        return false;
    }
    switch (m_runner->Run(driver.path, arguments, work, timeoutMs, error)) {
    case CToolProcess::EResult::Finished:
        return true;
    case CToolProcess::EResult::NotStarted:
        errors += "Create Process failed! " + error + "\r\n";
        return false;
    case CToolProcess::EResult::TimedOut:
    case CToolProcess::EResult::Cancelled:
        errors += "The macro tool chain was stopped: " + error + "\r\n";
        return false;
    }
    return false;
}

std::string CMacroBuildTool::ReadErrorFile(const std::string& errorFile) const
{
    const std::string work = WorkFolder();
    if (work.empty())
        return {};
    QFile file(Q(work + "/" + errorFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return std::string(all.constData(), static_cast<size_t>(all.size()));
}

std::string CMacroBuildTool::MapFunctionErrors(const std::string& errorText,
                                               const std::vector<const CMacroFunc*>& funcs,
                                               const CMacroComFunc* common)
{
    const int d = static_cast<int>(funcs.size());
    const int m = common ? common->GetLineCount() : 0;
    // Lines 1-2 are the includes, then d declarations and the common code.
    const long long b = static_cast<long long>(d) + m + 2;
    COrderedMessages out;
    for (const std::string& line : CWinText::Lines(errorText)) {
        const SMessage msg = SplitMessage(line);
        const EMessageKind kind = KindOf(msg);
        const long long n = msg.line;
        if (!msg.hasLine || n <= 2) {
            out.Add(kind, Plain(msg.text));
            continue;
        }
        if (n <= 2 + d) {
            // The declaration the build writes for a function: its head.
            out.Add(kind, Entry(funcs[static_cast<size_t>(n - 3)]->GetName(), 1, Plain(msg.text, false)));
            continue;
        }
        if (n <= b) {
            out.Add(kind, Entry(CommonName(), static_cast<int>(n - 2 - d), Plain(msg.text, false)));
            continue;
        }
        long long s = b;
        bool placed = false;
        for (const CMacroFunc* f : funcs) {
            // "void name()", "{", the code, "}".
            const int count = f->GetLineCount();
            const long long e = s + count + 3;
            if (n <= e) {
                // The head, the braces: the function's first or last line.
                const long long at = std::clamp<long long>(n - s - 2, 1, std::max(1, count));
                out.Add(kind, Entry(f->GetName(), static_cast<int>(at), Plain(msg.text, false)));
                placed = true;
                break;
            }
            s = e;
        }
        if (!placed)
            out.Add(kind, Plain(msg.text));
    }
    return out.Text();
}

std::string CMacroBuildTool::MapCodeErrors(const std::string& errorText)
{
    COrderedMessages out;
    for (const std::string& line : CWinText::Lines(errorText)) {
        const SMessage msg = SplitMessage(line);
        out.Add(KindOf(msg), msg.hasLine && msg.line > 2 ? Entry(CommonName(), msg.line - 2, Plain(msg.text, false))
                                                         : Plain(msg.text));
    }
    return out.Text();
}

void CMacroBuildTool::DeleteTempFolders()
{
    // Only a work folder a build of this run has used: at the end of the
    // program the data folder is not looked up again.
    if (m_usedWorkFolder.empty())
        return;
    QDir dir(Q(m_usedWorkFolder));
    if (!dir.exists())
        return;
    // Only the build folders this tool makes (also those an earlier run
    // left): a folder of another name in the work folder is left alone.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (IsBuildFolderName(entry.fileName()))
            QDir(entry.absoluteFilePath()).removeRecursively();
    }
}

bool CMacroBuildTool::WriteTextFile(const std::string& path, const std::string& text)
{
    return CFileWriter::Save(path, text);
}

CMacroBuildTool* GetMacroBuildTool()
{
    static std::unique_ptr<CMacroBuildTool> holder;
    if (!holder)
        holder = std::make_unique<CMacroBuildTool>();
    return holder.get();
}
