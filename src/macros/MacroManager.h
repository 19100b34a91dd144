#pragma once

#include "model/ProjectMacros.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteReader;
class CByteWriter;
class CMacroComFunc;
class CMacroFunc;
class CProject;

// The project's macro model: the common code and the ordered list of macro
// functions. There is one per project (CProject::macros, made by the factory
// InstallCoreServices installs; GetMacroManager() is the current project's).
class CMacroManager : public IProjectMacros
{
public:
    CMacroManager();
    ~CMacroManager() override;
    CMacroManager(const CMacroManager&) = delete;
    CMacroManager& operator=(const CMacroManager&) = delete;

    // A new function that is NOT yet in the list: named `name`, or by
    // GetUniqueName when a function of that name (in any letter case) exists.
    virtual std::unique_ptr<CMacroFunc> CreateFunc(const std::string& name, const std::string& version,
                                                   const std::string& note2, const std::string& note1, int32_t time);
    // "Func%d" with the smallest number from 1 up that no function uses.
    virtual std::string GetUniqueName() const;
    virtual int GetCount() const { return static_cast<int>(m_funcs.size()); }
    // The function at a list position; null outside the list.
    virtual CMacroFunc* GetAt(int index) const;
    // Reads a ".FCX" file and appends its function, renamed by GetUniqueName
    // when its name is taken. Null (nothing added) for a missing, empty,
    // foreign or damaged file; the reason goes to `error`.
    virtual CMacroFunc* ImportFile(const std::string& path, std::string* error = nullptr);
    // The common code, created empty on first use.
    virtual CMacroComFunc* GetCommonCode();
    // True when there are no functions and the common code is empty.
    bool IsEmpty() override;

    void RemoveAll();
    // Compiles every function with the common code (linking unless
    // `compileOnly`); the build tool's result and messages.
    bool CompileAll(bool compileOnly, std::string& outputPath, std::string& errors);
    // The macro image for the panel: empty and true at once when there is
    // nothing to build; otherwise compiles and links every function with the
    // common code for the build tool's memory layout and reads the linked
    // image. False with the messages in `errors`.
    virtual bool Build(std::vector<uint8_t>& image, std::string& errors);
    // The macro section of the project file: the common code record, the i32
    // function count and the function records in list order.
    void Save(CByteWriter& w) const override;
    // Reads a macro section at the reader's position: the common code
    // replaces the current one's text and the functions are appended, names
    // as stored (duplicates too). A section that does not read whole fails
    // the reader and leaves the manager exactly as it was.
    bool LoadFromBuffer(CByteReader& r);
    // True when a function's name equals `name` without regard to case.
    bool FindFunc(const std::string& name) const;
    // Appends at the end of the list; the manager owns it from then on.
    CMacroFunc* AddFunc(std::unique_ptr<CMacroFunc> func);
    // Takes the first list entry holding `func` out of the list and hands
    // ownership back; the functions behind it move one position forward.
    std::unique_ptr<CMacroFunc> RemoveFunc(CMacroFunc* func);

    // Paste of a "MACRO_COPY_FLAG" block: reads the record, renames it by
    // GetUniqueName when its name is taken and appends it. Null with a reason
    // for a damaged block.
    CMacroFunc* PasteRecord(const std::vector<uint8_t>& data, std::string* error = nullptr);

private:
    // Gives `func` a unique name when its own is taken.
    void MakeNameUnique(CMacroFunc& func) const;

    std::unique_ptr<CMacroComFunc> m_common;
    std::vector<std::unique_ptr<CMacroFunc>> m_funcs;
};

// The current project's macro manager (CurrentProject()), made when the
// project has none yet.
CMacroManager* GetMacroManager();
// A project's macro manager, made when it has none yet; null when the
// project's macros are not a macro manager.
CMacroManager* MacroManagerOf(CProject& project);
// The macro manager of a project that is only read; null when it has none.
const CMacroManager* MacroManagerOf(const CProject& project);
