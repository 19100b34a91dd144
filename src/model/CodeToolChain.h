#pragma once

#include "platform/ToolProcess.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The tool chains of the C-code actions. The installation's code folder
// ("Code" for the PC run-time, "CeCode" for the Windows CE panels) holds the
// headers the generated source includes ("Stdafx.h", "Register.h" with
// `CRegister`), the library's own sources and the drivers that stand where
// the Windows tools stood: the compiler "cl" ("clarm" in CeCode) and the
// linker "link". The program folder is only read, so the files of a compile
// and a link (the source f<N>.cpp, the option file, the objects in "Release",
// the compiler's and linker's reports) go to the work folder of the same
// name in the per-user data folder, which is the current folder of every
// run. Each driver runs with an argument list and a time limit.
class CCodeToolChain
{
public:
    // `cePanel`: the project's panel is a Windows CE model ("KV85" in its name).
    explicit CCodeToolChain(bool cePanel);

    bool IsCe() const { return m_ce; }
    // "Code" or "CeCode".
    const char* FolderName() const { return m_ce ? "CeCode" : "Code"; }
    // The installation's code folder (empty: the program folder's).
    std::string CodeDirectory() const;
    // The work folder with its "Release" folder, created when missing; empty
    // with the reason in `error` when it cannot be.
    std::string WorkDirectory(std::string* error = nullptr) const;
    void SetCodeDirectory(const std::string& dir) { m_codeDir = dir; }
    void SetWorkDirectory(const std::string& dir) { m_workDir = dir; }
    // How long one compile or link may take.
    int timeoutMs = 120000;
    // Asked while a compile or link runs; true stops it, and it fails as
    // one that did not run to its end (a cancelled download). Empty: none.
    std::function<bool()> cancelled;

    // ---- the generated files (lines end in CR LF) -------------------------------
    // f<N>.cpp: the headers, the register macros, then the code as the body
    // of f<N>; the user's code starts on line 15.
    static std::string SourceText(int number, const std::string& code);
    // The compiler's option file for the source at `sourcePath`.
    static std::string OptionText(bool ce, const std::string& codeDir, const std::string& sourcePath);
    // The batch file the Windows tools ran; kept as the record of the compile.
    static std::string BatchText(bool ce, const std::string& workDir, int number);
    // The compiler's output turned into the error list: after its first line
    // (the source's name), every message about a line above 12 as
    // "Line<n><message>" with n the line in the user's code; a message on
    // the generated lines of a register macro's expansion (the lines up to
    // 12) counts on the user's line that used the macro, which the
    // compiler's note "in expansion of macro" names. A message about the
    // source without a line keeps its text.
    static std::string MapCompileErrors(const std::string& output, const std::string& sourcePath);

    // ---- compile -------------------------------------------------------------
    struct SCompile
    {
        // The object f<N>.obj exists in "Release".
        bool ok = false;
        // The error list (CompileError.txt); empty when the compiler gave no
        // message on a line of the code.
        std::string errorList;
        // A compile that made its object: the compiler's warnings on the
        // code, listed as the errors are ("Line<n>: warning: ...").
        std::string warnings;
        // Why the compiler did not run to its end (not found, not started,
        // stopped at the time limit); empty when it did.
        std::string failure;
        // The work folder of the compile, which keeps CompileError.txt and
        // the compiler's output CompileResult1.txt.
        std::string folder;
    };
    // Writes f<N>.cpp, its option file and batch file, runs the compiler,
    // writes the error list on failure and deletes the temporary files. A
    // successful compile of number 0 (a check before any download numbered
    // the action) leaves no object behind.
    SCompile Compile(int number, const std::string& code);
    // Whether the code compiles, as Compile(0, code) finds, remembered while
    // the program runs: equal code on the same tool chain (this chain's kind,
    // its code folder and the files there, the compiler and the driver, as
    // they are now) is compiled once. A failure keeps its error list, which
    // goes to CompileError.txt again as the compile writes it; a compiler
    // that did not run to its end is asked again next time.
    SCompile Check(const std::string& code);
    // What identifies the tool chain to the check's memory: the kind, the
    // code folder, and path, size and time of every file that can change
    // what a compile says.
    std::string Identity() const;
    // Forgets every remembered check (tests). Checks under way are not
    // stopped.
    static void ForgetChecks();
    std::string ObjectPath(int number) const;
    bool ObjectFileExists(int number) const;

    // ---- link ----------------------------------------------------------------
    // Runs the linker with the command file `commandFile` (in the work
    // folder); its report goes to "Link_Result.txt" there. False with the
    // reason in `error` when it could not run to its end.
    bool RunLinker(const std::string& commandFile, std::string* error = nullptr);

    // What a user is told when the Windows CE library was not linked (and the
    // download therefore sent nothing): each action
    // (`actions`, by function number) and each symbol it asks for that no
    // library defines, from the linker's report; the report's other error
    // lines; and where the report is (`reportPath`).
    static std::string DescribeLinkFailure(const std::string& report, const std::map<int32_t, std::string>& actions,
                                           const std::string& reportPath);

private:
    friend class CCodeCheckAhead;
    struct SQuiet;
    // Compile's work; with `quiet`, the compiler's output and error list stay
    // in `quiet` instead of going to CompileResult1.txt and CompileError.txt.
    SCompile Run(int number, const std::string& code, SQuiet* quiet);
    // A driver of the installation's code folder; empty with the reason when missing.
    std::string Driver(const char* name, std::string* error) const;

    bool m_ce;
    std::string m_codeDir;
    std::string m_workDir;
};

// Checks C code on a thread of its own while a compile goes on, so that the
// compile's own Check of the same code finds it remembered (or waits for the
// one under way) instead of starting the compiler then. The checks run in
// the order given, one after another; a code that a Check asks for before
// this thread has begun it is checked by the caller, as it would be without
// this object. A check made here writes nothing to the work folder's reports
// (CompileResult1.txt, CompileError.txt): the first Check that takes its
// result writes them as its own compile would have, so code that no compile
// asks for leaves the reports as they were.
class CCodeCheckAhead
{
public:
    // Starts checking `codes` (those remembered already are left out) with
    // a copy of `chain`.
    CCodeCheckAhead(const CCodeToolChain& chain, const std::vector<std::string>& codes);
    // Drops the codes not begun yet and waits for the check under way.
    ~CCodeCheckAhead();
    CCodeCheckAhead(const CCodeCheckAhead&) = delete;
    CCodeCheckAhead& operator=(const CCodeCheckAhead&) = delete;

    // A thread was started: some code was not remembered.
    bool Started() const { return m_thread.joinable(); }

private:
    struct SItem;
    void Work();

    CCodeToolChain m_chain;
    std::vector<std::unique_ptr<SItem>> m_items;
    bool m_stop = false; // under the check memory's lock
    std::thread m_thread;
};
