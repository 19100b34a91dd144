#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMacroComFunc;
class CMacroFunc;
class IMacroToolRunner;

// Where the macro image lies on the panel. The download asks the panel for
// it before every build; a check compile does not link, so it does not care.
struct SMacroMemoryLayout
{
    uint32_t flashBase = 0;
    uint32_t flashSize = 0x8000;
    uint32_t ramBase = 0xA3E00000;
    uint32_t ramSize = 0x8000;
    uint32_t macroTableAddress = 0xA3E00000;
};

// Turns the project's macro code into a C source the panel's tool chain
// compiles (and links into the macro image), runs the tool chain and maps
// its messages back to the macro function and the line in the user's code.
//
// The tool chain lives in the program folder's "ARMTool" folder (its driver
// "CallFunc", the library header "Include/Lib.h", the libraries in "Lib");
// the program folder is read-only, so every build makes a fresh build folder
// "Mac<hex>" in the work folder (per-user data folder, "ARMTool"). The driver
// runs with the work folder as current folder and gets the tool folder, the
// build folder's name and "NO" (compile only) or "YES" (compile and link).
// It must leave NAME.o or NAME.bin in the build folder and its messages in
// NAME/error.txt, each message about a source line naming it as "line <n>"
// before the first colon, the message text after that colon (an error's
// kind and code left out, a warning's or a note's kept), every other message
// as its text.
class CMacroBuildTool
{
public:
    // The driver's file name in the tool folder.
    static constexpr const char* kDriverName = "CallFunc";

    CMacroBuildTool();
    // Removes the build folders of the work folder it has built in.
    virtual ~CMacroBuildTool();
    CMacroBuildTool(const CMacroBuildTool&) = delete;
    CMacroBuildTool& operator=(const CMacroBuildTool&) = delete;

    void SetMemoryLayout(uint32_t flashBase, uint32_t flashSize, uint32_t ramBase, uint32_t ramSize,
                         uint32_t macroTableAddress);
    const SMacroMemoryLayout& MemoryLayout() const { return m_layout; }

    // The common code alone (its check compile).
    bool CompileCode(const CMacroComFunc& code, bool compileOnly, std::string& outputPath, std::string& errors);
    bool CompileFunction(const CMacroFunc& func, const CMacroComFunc* common, bool compileOnly,
                         std::string& outputPath, std::string& errors);
    // The listed functions with the common code (or none). The output path
    // receives the object (compile only) or the linked image whenever the
    // tool chain ran; the mapped messages are appended to `errors`, also
    // after a build that succeeded (its warnings).
    bool CompileFunctions(const std::vector<const CMacroFunc*>& funcs, const CMacroComFunc* common,
                          bool compileOnly, std::string& outputPath, std::string& errors);

    // ---- set-up (the defaults serve the program; tests point them elsewhere) ----
    // Empty: the program folder's "ARMTool".
    void SetToolFolder(const std::string& folder) { m_toolFolder = folder; }
    // Empty: the per-user data folder's "ARMTool".
    void SetWorkFolder(const std::string& folder) { m_workFolder = folder; }
    void SetRunner(std::unique_ptr<IMacroToolRunner> runner);
    // How long one run of the tool chain may take; a run that takes longer
    // is stopped and the build fails with a message saying so.
    int timeoutMs = 180000;
    std::string ToolFolder() const;
    // Created when missing; empty with the reason when it cannot be.
    std::string WorkFolder(std::string* error = nullptr) const;
    // The lines of Device.h; by default those of the main-port, slave-port
    // and expansion-port devices, in this order.
    std::function<std::string()> deviceHeader;

    // ---- the steps of a build ---------------------------------------------------
    // A new, empty build folder "Mac<hex>" in the work folder; empty with the
    // reason in `error` when none can be made.
    std::string CreateTempFolder(std::string* error = nullptr);
    bool WriteDeviceHeader(const std::string& folder);
    static void WriteIncludes(std::string& out);
    static void WriteFunctionTable(std::string& out, const std::vector<const CMacroFunc*>& funcs);
    // The whole generated source of a function build.
    static std::string FunctionSource(const std::vector<const CMacroFunc*>& funcs, const CMacroComFunc* common);
    static std::string ScatterText(const SMacroMemoryLayout& layout, const std::string& name);
    // `base` is the build folder followed by NAME; writes base.sct.
    bool WriteScatterFile(const std::string& base);
    // Runs the driver on the source; true when NAME.o (compile only) or
    // NAME.bin exists afterwards. `errorFile` receives NAME/error.txt
    // (relative to the work folder).
    bool RunBuild(const std::string& sourcePath, bool compileOnly, std::string& outputPath, std::string& errorFile,
                  std::string& errors);
    // The tool chain's messages mapped to the common code and the functions,
    // one message a line: the errors, which stopped the build, before the
    // warnings.
    static std::string MapFunctionErrors(const std::string& errorText, const std::vector<const CMacroFunc*>& funcs,
                                         const CMacroComFunc* common);
    static std::string MapCodeErrors(const std::string& errorText);
    // Removes every build folder of the work folder last built in. Build
    // folders stay until then, so the image of the last build stays readable.
    void DeleteTempFolders();

private:
    bool RunProcess(const std::vector<std::string>& arguments, std::string& errors);
    // Reads the error file of a build (relative to the work folder); empty
    // when it cannot be read.
    std::string ReadErrorFile(const std::string& errorFile) const;
    bool WriteTextFile(const std::string& path, const std::string& text);

    SMacroMemoryLayout m_layout;
    std::string m_toolFolder;
    std::string m_workFolder;
    std::string m_usedWorkFolder;
    std::unique_ptr<IMacroToolRunner> m_runner;
};

// The program-wide build tool, made on first use with the default layout.
CMacroBuildTool* GetMacroBuildTool();
