#pragma once

#include <cstddef>
#include <string>

class CByteReader;
class CByteWriter;

// One block of macro code: used alone it is the project's common code (the
// declarations and helpers every macro function sees); it is also the base of
// CMacroFunc. The code is kept exactly as typed, lines separated by CR LF.
class CMacroComFunc
{
public:
    CMacroComFunc() = default;
    virtual ~CMacroComFunc() = default;

    // Display name: for the common code the language library's string 58113.
    virtual std::string GetName() const;
    virtual void SetCode(const std::string& code) { m_code = code; }
    virtual std::string GetCode() const { return m_code; }
    // Runs the modal code editor on this block; always true.
    virtual bool Edit();

    // The macro code record: u16 reserved, i32 code length, code bytes.
    virtual size_t GetSaveSize() const;
    virtual void SaveToBuffer(CByteWriter& w) const;
    // Reads the record at the reader's position and advances it. A record
    // that runs past the end of the data fails the reader and leaves this
    // object unchanged.
    virtual bool LoadFromBuffer(CByteReader& r);

    // The common code's part of a generated source: the code and one line
    // end, nothing for empty code.
    virtual void WriteSource(std::string& out) const;
    // Compiles the block without linking: true at once for empty code,
    // otherwise the build tool's result (the common code alone). The
    // mapped messages are appended to `errors`.
    virtual bool CheckCompile(std::string& outputPath, std::string& errors) const;

    // 0 for empty code, otherwise 1 + the number of CR LF pairs; the build
    // tool maps compiler line numbers back into the editor with it.
    int GetLineCount() const;
    bool IsCodeEmpty() const { return m_code.empty(); }

    // Text field of the macro records: i32 length n, then n bytes, no
    // terminator; 0 for an empty text.
    static void WriteString(CByteWriter& w, const std::string& s);
    // Reads a text field. A length of 0 or less reads no bytes and leaves
    // `s` as it was; a length beyond the remaining data fails the reader.
    static bool ReadString(CByteReader& r, std::string& s);
    static size_t StringSaveSize(const std::string& s) { return 4 + s.size(); }

protected:
    // Reads the code record into `code` without touching the object, so a
    // derived record can commit all its fields at once.
    static bool ReadCodeRecord(CByteReader& r, std::string& code);

    std::string m_code;
};
