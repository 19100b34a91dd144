#pragma once

#include "macros/MacroComFunc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Clipboard format of one macro function: the function record alone, from
// offset 0, without a leading flag.
inline constexpr const char* kMacroClipboardFormat = "MACRO_COPY_FLAG";
// The 15 ASCII bytes that open a ".FCX" macro function file (no terminator).
inline constexpr const char* kMacroFileFlag = "MACRO_FILE_FLAG";
inline constexpr size_t kMacroFileFlagLength = 15;

// One named macro function. Its position in the manager's list is its index
// on the panel (the built image's function table and the call-macro action
// both go by position).
class CMacroFunc : public CMacroComFunc
{
public:
    CMacroFunc() = default;
    ~CMacroFunc() override = default;

    std::string GetName() const override { return m_name; }

    // The macro function record: the code record, u16 reserved, the name,
    // note 1, version and note 2 text fields, and the i32 time stamp.
    size_t GetSaveSize() const override;
    void SaveToBuffer(CByteWriter& w) const override;
    // Reads a whole record; on failure the function is left as it was.
    bool LoadFromBuffer(CByteReader& r) override;

    // "void name()", "{", the code, a line end, "}": GetLineCount() + 3 lines
    // (4 for empty code), which the build tool's line mapping relies on.
    void WriteSource(std::string& out) const override;
    // "extern void name();"
    void WriteDeclaration(std::string& out) const;
    // Compiles this function with the project's common code, without
    // linking, also when its code is empty.
    bool CheckCompile(std::string& outputPath, std::string& errors) const override;
    // The properties dialog on this function; true when the user accepted.
    // A name that a function of the program's manager already has (in any
    // letter case, this function's own included) is not taken; the notes,
    // version and time are.
    virtual bool EditProperties();

    void SetName(const std::string& name) { m_name = name; }
    std::string GetNote1() const { return m_note1; }
    void SetNote1(const std::string& s) { m_note1 = s; }
    std::string GetVersion() const { return m_version; }
    void SetVersion(const std::string& s) { m_version = s; }
    // Seconds since 1 January 1970 UTC, as the record stores it.
    int32_t GetTime() const { return m_time; }
    void SetTime(int32_t t) { m_time = t; }
    std::string GetNote2() const { return m_note2; }
    void SetNote2(const std::string& s) { m_note2 = s; }

    // The function record as one block (clipboard and tests).
    std::vector<uint8_t> ToRecord() const;
    // A new function read from a record block at offset 0; null with a reason
    // when the block is short or corrupt, or when a text of it holds a zero
    // (no function typed holds one; its code would compile without it).
    static std::unique_ptr<CMacroFunc> FromRecord(const std::vector<uint8_t>& data, std::string* error = nullptr);

    // The ".FCX" file: the flag and one function record.
    std::vector<uint8_t> ToFcx() const;
    // Parses ".FCX" bytes; null with a reason for an empty file, a missing or
    // differently spelled flag, a record that does not read whole, or a text
    // that holds a zero, as above.
    static std::unique_ptr<CMacroFunc> FromFcx(const std::vector<uint8_t>& data, std::string* error = nullptr);
    // Writes the ".FCX" file through a temporary file and a rename, so an
    // existing file is replaced whole or not at all. False with a reason when
    // the file cannot be written.
    bool Export(const std::string& path, std::string* error = nullptr) const;

private:
    std::string m_name;
    std::string m_note1;
    std::string m_version;
    int32_t m_time = 0;
    std::string m_note2;
};
