// The C-code actions' compiler driver, in place of "cl.exe" (installed as
// Code/cl) and "clarm.exe" (installed as CeCode/clarm): cl @OPTION-FILE
//
// Run by the editor in its code work folder with the option file it wrote
// there (the compiler options of the Windows tools, whose meaning is taken
// from them: /D definitions, /I include folders, /Fo the object folder, the
// source path in double quotes). Compiles the source with g++ for the PC
// run-time, or with arm-none-eabi-g++ for the Windows CE panels (started as
// "clarm", or with --target=arm), into <object folder>/<source name>.obj.
// The headers of the driver's own folder come first (--headers=DIR names
// another). What it says goes to its standard output, which the editor keeps
// as CompileResult.txt: first the source's name, then one line per message,
//     <source path>(<line>) : error: <text>
// which is how the editor maps a message to the line of the user's code.
// Lines of the compiler that name no line of the source are passed on when
// they say "error"; the compiler's notes on a line of the source are kept
// (they say what an error's line alone does not), and so are its warnings.
// Where the compiled code always stops (the compiler put a trap there: a
// division by zero, or another operation without a result), a warning names
// the line. The exit code is the compiler's.
//
// The compiler is started directly with an argument list; nothing runs
// through a shell. The driver leads a process group, which the compiler and
// everything it starts join; asked to end (the editor's time limit, or the
// editor ended), it stops the whole group at once.
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace {

volatile pid_t g_compiler = 0;
// The driver leads the process group of the compiler and its helpers.
volatile sig_atomic_t g_leadsGroup = 0;

// Asked to end (the editor's time limit, or the editor ended): the
// compiler and everything it started end at once, the driver with them.
void PassOnSignal(int signal)
{
    if (g_leadsGroup)
        kill(0, SIGKILL);
    if (g_compiler > 0)
        kill(g_compiler, SIGKILL);
    _exit(128 + signal);
}

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string OwnDirectory(const char* argv0)
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0)
        return DirectoryOf(std::string(buffer, size_t(n)));
    char real[PATH_MAX];
    return realpath(argv0, real) ? DirectoryOf(real) : DirectoryOf(argv0);
}

bool IsFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The program a name finds on the search path, as the shell finds it.
bool OnPath(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    size_t from = 0;
    while (from <= rest.size()) {
        const size_t colon = rest.find(':', from);
        std::string dir = rest.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        if (dir.empty())
            dir = ".";
        const std::string candidate = dir + "/" + name;
        if (IsFile(candidate) && access(candidate.c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos)
            break;
        from = colon + 1;
    }
    return false;
}

void MakePath(const std::string& dir)
{
    std::string part;
    size_t from = 0;
    while (from <= dir.size()) {
        const size_t slash = dir.find('/', from);
        part = dir.substr(0, slash);
        if (!part.empty())
            mkdir(part.c_str(), 0777);
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    return lines;
}

// Every match of `pattern` in the options, line by line, left to right.
std::vector<std::string> Matches(const std::vector<std::string>& lines, const std::regex& pattern)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        for (std::sregex_iterator it(line.begin(), line.end(), pattern), end; it != end; ++it)
            found.push_back(it->str());
    return found;
}

std::string Unquoted(std::string text, size_t prefix)
{
    text.erase(0, prefix);
    if (!text.empty() && text.back() == '"')
        text.pop_back();
    return text;
}

std::string Slashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

bool AllDigits(const std::string& s, size_t from, size_t to)
{
    if (from >= to)
        return false;
    for (size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// The compiler's line as the editor reads it, or nothing.
void MapLine(const std::string& line, const std::string& source, std::string& out)
{
    if (line.compare(0, source.size() + 1, source + ":") == 0) {
        const std::string rest = line.substr(source.size() + 1);
        const size_t colon = rest.find(':');
        if (colon == std::string::npos || !AllDigits(rest, 0, colon))
            return;
        std::string number = rest.substr(0, colon);
        number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
        std::string text = rest.substr(colon + 1);
        // The column, when the compiler gives one.
        const size_t next = text.find(':');
        if (next != std::string::npos && AllDigits(text, 0, next))
            text.erase(0, next + 1);
        const size_t start = text.find_first_not_of(" \t");
        text.erase(0, start == std::string::npos ? text.size() : start);
        out += source + "(" + number + ") : " + text + "\n";
        return;
    }
    if (line.find("error") != std::string::npos)
        out += line + "\n";
}

// Runs `command` with its output and messages in `said`, and waits for its
// end; false (the reason in `said`) when it cannot be started.
bool Run(std::vector<std::string> command, std::string& said, int& status)
{
    std::vector<char*> args;
    for (std::string& a : command)
        args.push_back(a.data());
    args.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        said = std::string("cl: ") + std::strerror(errno) + "\n";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        said = std::string("cl: ") + args[0] + " cannot be started: " + std::strerror(spawned) + "\n";
        return false;
    }
    g_compiler = child;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0)
            said.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    g_compiler = 0;
    return true;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The files a dependency list of the compiler's (-MD: "target: file file \"
// with blanks in names escaped) names after its target; a name relative to
// the current folder is made whole.
std::vector<std::string> DependencyPaths(const std::string& list)
{
    std::vector<std::string> paths;
    std::string name;
    bool target = true;
    auto take = [&] {
        if (name.empty())
            return;
        if (target && name.back() == ':') {
            target = false;
        } else if (!target) {
            if (name.front() != '/') {
                char here[PATH_MAX];
                if (getcwd(here, sizeof here))
                    name = std::string(here) + "/" + name;
            }
            if (std::find(paths.begin(), paths.end(), name) == paths.end())
                paths.push_back(name);
        }
        name.clear();
    };
    for (size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (c == '\\' && i + 1 < list.size() && (list[i + 1] == ' ' || list[i + 1] == '#')) {
            name += list[++i];
        } else if (c == '\\' && i + 1 < list.size() && (list[i + 1] == '\n' || list[i + 1] == '\r')) {
            take();
        } else if (c == '$' && i + 1 < list.size() && list[i + 1] == '$') {
            name += list[++i];
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            take();
        } else {
            name += c;
        }
    }
    take();
    return paths;
}

// A file's name with its size, times and identity, or "-" when it is
// missing: a file put in its place, even one of the same size and time (a
// package's files keep the package's times), says otherwise.
std::string FileStamp(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return path + "\t-\n";
    return path + "\t" + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ctim.tv_sec) + "." +
           std::to_string(st.st_ctim.tv_nsec) + " " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) +
           "\n";
}

// Whether every file of a list of stamps (FileStamp's lines) is as stamped.
bool StampsCurrent(const std::string& stamps)
{
    for (const std::string& line : Lines(stamps)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || FileStamp(line.substr(0, tab)) != line + "\n")
            return false;
    }
    return true;
}

// The folders the compiler takes headers from besides its options.
std::string IncludeEnvironment()
{
    std::string said;
    for (const char* name : {"CPATH", "CPLUS_INCLUDE_PATH", "C_INCLUDE_PATH"})
        if (const char* value = std::getenv(name))
            said += std::string(name) + "=" + value + "\n";
    return said;
}

// The text of a header and of every header it includes in quotes, found
// beside the one that includes it: what a precompiled header was made of.
void HeaderTexts(const std::string& path, std::string& out, int depth = 0)
{
    const std::string text = ReadFile(path);
    out += path + "\n" + text + "\n";
    if (depth > 16)
        return;
    static const std::regex quoted("^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"");
    for (const std::string& line : Lines(text)) {
        std::smatch m;
        if (std::regex_search(line, m, quoted)) {
            const std::string included = DirectoryOf(path) + "/" + m[1].str();
            if (IsFile(included))
                HeaderTexts(included, out, depth + 1);
        }
    }
}

// The code folder's "Stdafx.h", which every generated source includes first,
// precompiled into the source's folder, where the compiler looks for
// "Stdafx.h.gch" before it looks for the header. Reading the header's
// system headers takes most of a small code's compile. The precompiled
// header is made again when the compiler, its options or the text of the
// header or of a header it includes in quotes differ from those it was made
// with, or a file the compiler read to make it (the system's headers among
// them) has changed (they stand in "Stdafx.h.gch.id");
// one the compiler cannot use it passes over and reads the header instead.
// The installation's code folder may hold one made when it was installed
// (cl --header-only): when its stamp is right, the source's folder needs
// none of its own, and an old one there goes, so that the compiler finds
// the installation's beside the header. Nothing here fails the compile:
// without a precompiled header it reads the header as before. True when
// the right one is in place.
bool PrecompileHeader(const std::vector<std::string>& options, const std::string& headers,
                      const std::string& sourceFolder)
{
    const std::string header = headers + "/Stdafx.h";
    if (!IsFile(header))
        return false;
    const std::string target = sourceFolder + "/Stdafx.h.gch";
    std::string id;
    for (const std::string& o : options)
        id += o + "\n";
    id += IncludeEnvironment();
    id += "--\n";
    HeaderTexts(header, id);
    id += "-- read\n";
    // The stamps of the files read follow the id.
    auto made = [&id](const std::string& gch) {
        const std::string stamp = ReadFile(gch + ".id");
        return IsFile(gch) && stamp.compare(0, id.size(), id) == 0 && StampsCurrent(stamp.substr(id.size()));
    };
    if (made(target))
        return true;
    const std::string installed = headers + "/Stdafx.h.gch";
    if (sourceFolder != headers && made(installed)) {
        unlink(target.c_str());
        unlink((target + ".id").c_str());
        return true;
    }
    // Made under names of this run's own, then put in place whole: a check
    // and a compile can run side by side in the folder.
    const std::string own = "." + std::to_string(getpid());
    std::vector<std::string> command = options;
    const std::string read = target + ".d" + own;
    command.insert(command.end(), {"-MD", "-MF", read, "-x", "c++-header", header, "-o", target + own});
    std::string said;
    int status = 0;
    const bool compiled = Run(command, said, status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::string readList = ReadFile(read);
    unlink(read.c_str());
    if (!compiled) {
        unlink((target + own).c_str());
        return false;
    }
    {
        std::ofstream stamp(target + ".id" + own, std::ios::binary);
        stamp << id;
        for (const std::string& path : DependencyPaths(readList))
            stamp << FileStamp(path);
        if (!stamp.flush()) {
            unlink((target + own).c_str());
            unlink((target + ".id" + own).c_str());
            return false;
        }
    }
    // The stamp goes last: a precompiled header without its stamp, or with
    // another's, is made again.
    unlink((target + ".id").c_str());
    if (rename((target + own).c_str(), target.c_str()) != 0
        || rename((target + ".id" + own).c_str(), (target + ".id").c_str()) != 0) {
        unlink((target + own).c_str());
        unlink((target + ".id" + own).c_str());
        return false;
    }
    return true;
}

// The lines of `source` where the object `object` holds a trap, which the
// compiler puts where the code does what has no result: the object is made
// again with line information (-g, to a file of its own) only when it holds
// one. Empty when there is none, or the disassembler is missing.
std::vector<std::string> TrapLines(std::vector<std::string> compile, const std::string& object,
                                   const std::string& source, bool arm)
{
    const std::string objdump = arm ? "arm-none-eabi-objdump" : "objdump";
    if (!OnPath(objdump))
        return {};
    static const std::regex trap("^ +[0-9a-f]+:\\t[0-9a-f ]+\\t(udf|ud2)\\b");
    auto traps = [&](const std::string& file, bool lines, std::vector<std::string>& found) {
        std::string said;
        int status = 0;
        std::vector<std::string> command = {objdump, "-d", file};
        // With the line each instruction came from, and for code of an
        // inline function (the register areas' operators) the lines it was
        // inlined at, the user's among them.
        if (lines)
            command.insert(command.begin() + 1, {"-l", "--inlines"});
        if (!Run(command, said, status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return false;
        static const std::regex location(
            "^(?:inlined by )?(.*):([0-9]+)( \\(discriminator [0-9]+\\))?( \\([^()]*\\))?$");
        std::string here; // the last line of the source the code came from
        bool any = false;
        for (const std::string& line : Lines(said)) {
            std::smatch m;
            if (lines && std::regex_match(line, m, location)) {
                if (BaseName(m[1].str()) == BaseName(source))
                    here = m[2].str();
                continue;
            }
            static const std::regex function("^[0-9a-f]+ <.*>:$");
            if (std::regex_match(line, function))
                here.clear(); // a function begins
            if (std::regex_search(line, trap)) {
                any = true;
                if (lines && !here.empty() && std::find(found.begin(), found.end(), here) == found.end())
                    found.push_back(here);
            }
        }
        return any;
    };
    std::vector<std::string> found;
    if (!traps(object, false, found))
        return {};
    const std::string withLines = object + ".lines";
    // The compiler merges traps that end alike into one instruction, which
    // then carries one site's line or another line altogether (the closing
    // brace): here each site keeps its own.
    compile.insert(compile.begin() + 1, {"-g", "-fno-crossjumping", "-fno-tree-tail-merge"});
    compile.back() = withLines;
    std::string said;
    int status = 0;
    if (Run(compile, said, status) && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        traps(withLines, true, found);
    unlink(withLines.c_str());
    if (found.empty())
        found.push_back("");
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return found;
}

// Whether the assembly the compiler wrote for a check may hold what makes
// the object and its disassembly say more than the compiler did: a trap
// instruction (x86 "ud2", ARM "udf" or the word the ARM compiler writes for
// it), or the user's own assembly (between the compiler's markers of
// inline assembly, or the ARM compiler's switch to divided syntax), which
// the assembler may reject or which may hold any bytes.
bool AssemblyNeedsObject(const std::string& assembly)
{
    static const std::regex marked("^[#@] [0-9]+ \"");
    for (const std::string& line : Lines(assembly)) {
        if (line.compare(0, 4, "#APP") == 0 || line.find(".syntax divided") != std::string::npos
            || line.find(".inst") != std::string::npos || std::regex_search(line, marked))
            return true;
        static const std::regex trap("\\b(ud2|udf)\\b");
        if (line.find("ud") != std::string::npos && std::regex_search(line, trap))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // The compiler's messages in plain ASCII, as the editor reads them.
    setenv("LC_ALL", "C", 1);
    // A group of its own, which ends with the driver's parent.
    if (getpgrp() != getpid())
        setpgid(0, 0);
    g_leadsGroup = getpgrp() == getpid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    signal(SIGTERM, PassOnSignal);
    signal(SIGHUP, PassOnSignal);
    signal(SIGINT, PassOnSignal);
    const std::string here = OwnDirectory(argv[0]);
    bool arm = BaseName(argv[0]) == "clarm";
    std::string headers = here;
    // Only the common header, precompiled into the code folder itself (the
    // installation makes it so); the option file then needs no source.
    bool headerOnly = false;
    // Only whether the code compiles and what the compiler says of it: the
    // caller keeps no object (the editor's check before a download), so
    // the compiler stops at the assembly, which goes where the object would
    // (telling the caller that the code compiled). Only when the assembly
    // may hold a trap or the user's own assembly is the object made and
    // read as a compile does, so that the messages are those of a compile.
    bool checkOnly = false;
    // Where to list every file the compile read, one a line (the system's
    // headers among them): what its outcome depends on.
    std::string dependsFile;
    int at = 1;
    for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
        const std::string option = argv[at];
        if (option == "--target=arm")
            arm = true;
        else if (option == "--header-only")
            headerOnly = true;
        else if (option == "--check")
            checkOnly = true;
        else if (option.compare(0, 10, "--depends=") == 0)
            dependsFile = option.substr(10);
        else if (option.compare(0, 10, "--headers=") == 0)
            headers = option.substr(10);
        else {
            std::printf("cl: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (argc - at != 1 || argv[at][0] != '@' || !IsFile(argv[at] + 1)) {
        std::printf("usage: cl @OPTION-FILE\n");
        return 2;
    }
    std::ifstream file(argv[at] + 1, std::ios::binary);
    std::string options((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::erase(options, '\r');
    const std::vector<std::string> lines = Lines(options);

    // Quoted paths keep their blanks; Windows separators become ours.
    const std::vector<std::string> sources = Matches(lines, std::regex("\"[^\"]*\\.cpp\""));
    const std::string source = sources.empty() ? std::string() : Unquoted(sources.back(), 1);
    const std::vector<std::string> objectFolders = Matches(lines, std::regex("/Fo\"[^\"]*\""));
    std::string objects = objectFolders.empty() ? std::string() : Slashes(Unquoted(objectFolders.front(), 4));
    if (objects.empty())
        objects = "Release/";
    if (!headerOnly && (source.empty() || !IsFile(source))) {
        std::printf("cl: the option file names no source file\n");
        return 2;
    }
    std::vector<std::string> defines;
    const std::regex definePrefix("^/D *\"?");
    for (const std::string& d : Matches(lines, std::regex("/D *\"?[A-Za-z_][A-Za-z0-9_]*(=[A-Za-z0-9_]*)?")))
        defines.push_back("-D" + std::regex_replace(d, definePrefix, ""));
    std::vector<std::string> includes = {"-I", headers};
    const std::regex includePrefix("^/I *\"");
    for (const std::string& i : Matches(lines, std::regex("/I *\"[^\"]*\""))) {
        std::string folder = Slashes(std::regex_replace(i, includePrefix, ""));
        if (!folder.empty() && folder.back() == '"')
            folder.pop_back();
        if (IsDirectory(folder)) {
            includes.push_back("-I");
            includes.push_back(folder);
        }
    }

    std::vector<std::string> command;
    if (arm)
        command = {"arm-none-eabi-g++", "-march=armv4t", "-marm", "-mthumb-interwork", "-ffreestanding"};
    else
        command = {"g++"};
    if (!OnPath(command[0])) {
        std::printf("%s is not installed (scripts/setup installs it).\n", command[0].c_str());
        return 1;
    }
    std::string name = BaseName(source);
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".cpp") == 0)
        name.resize(name.size() - 4);
    if (!headerOnly) {
        MakePath(objects);
        std::printf("%s\n", BaseName(source).c_str());
        std::fflush(stdout);
    }

    // The generated source includes "Stdafx.h" and "Register.h" of the code
    // folder; Windows' export and calling-convention words are defined there.
    // The compiler's warnings are the user's to see (-Wall); those on the
    // code folder's own headers are not.
    for (const char* a : {"-std=gnu++17", "-O2", "-fPIC", "-fno-exceptions", "-fno-rtti", "-Wall"})
        command.push_back(a);
    command.insert(command.end(), defines.begin(), defines.end());
    command.insert(command.end(), includes.begin(), includes.end());
    if (headerOnly) {
        if (!PrecompileHeader(command, headers, headers)) {
            std::printf("cl: %s/Stdafx.h could not be precompiled\n", headers.c_str());
            return 1;
        }
        return 0;
    }
    PrecompileHeader(command, headers, DirectoryOf(source));
    const std::string readList = dependsFile.empty() ? std::string() : dependsFile + ".make";
    if (!dependsFile.empty()) {
        unlink(dependsFile.c_str());
        // With the files the precompiled header was made of.
        for (const std::string& a : {std::string("-MD"), std::string("-MF"), readList, std::string("-fpch-deps")})
            command.push_back(a);
    }
    for (const char* a : {"-fdiagnostics-plain-output", "-fno-diagnostics-show-caret", "-fno-diagnostics-show-option",
                          "-c"})
        command.push_back(a);
    command.push_back(source);
    command.push_back("-o");
    const std::string object = objects + "/" + name + ".obj";
    command.push_back(object);
    std::string said;
    int status = 0;
    // The compile ran: its messages are in `said`; `assemblyOnly`: it
    // stopped at the assembly, which holds no trap.
    bool compiled = false;
    bool assemblyOnly = false;
    if (checkOnly) {
        std::vector<std::string> toAssembly = command;
        *std::find(toAssembly.begin(), toAssembly.end(), std::string("-c")) = "-S";
        if (!Run(toAssembly, said, status)) {
            std::printf("%s", said.c_str());
            return 1;
        }
        const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        assemblyOnly = succeeded && !AssemblyNeedsObject(ReadFile(object));
        compiled = !succeeded || assemblyOnly;
        if (!compiled) {
            said.clear();
            unlink(object.c_str());
        }
    }
    if (!compiled && !Run(command, said, status)) {
        std::printf("%s", said.c_str());
        return 1;
    }

    std::string out;
    for (const std::string& line : Lines(said))
        MapLine(line, source, out);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !assemblyOnly) {
        for (const std::string& line : TrapLines(command, object, source, arm))
            out += (line.empty() ? source : source + "(" + line + ")") +
                   " : warning: this always stops the C-code action where it runs (a division by zero or another "
                   "operation without a result)\n";
    }
    // After the compiles for the traps' lines, which read the same files.
    if (!dependsFile.empty()) {
        const std::string list = ReadFile(readList);
        unlink(readList.c_str());
        if (!list.empty()) {
            std::ofstream depends(dependsFile, std::ios::binary);
            for (const std::string& path : DependencyPaths(list))
                depends << path << "\n";
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}
