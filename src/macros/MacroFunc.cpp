/*
 * Stores a named macro function, writes it as C source and lets the user edit its properties.
 * SaveToBuffer and LoadFromBuffer define one record, which ToRecord hands out bare and ToFcx puts
 * behind the file flag. FromRecord and FromFcx reverse this and also refuse texts with a zero
 * byte, a test LoadFromBuffer does not make. The compile check and the properties dialog go
 * through the current project's manager, for the common code and for the name test.
 */
#include "macros/MacroFunc.h"

#include "macros/MacroBuildTool.h"
#include "macros/MacroEditors.h"
#include "macros/MacroManager.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/FileWriter.h"

#include <QString>

#include <cstring>

size_t CMacroFunc::GetSaveSize() const
{
    CByteWriter counter = CByteWriter::Counter();
    SaveToBuffer(counter);
    return counter.Size();
}

// The order of the writes is the format, with the version between the two notes. A function named
// Func1 with the code "x=1;" and no other text takes 10 + 2 + 9 + 12 + 4 = 37 bytes.
void CMacroFunc::SaveToBuffer(CByteWriter& w) const
{
    CMacroComFunc::SaveToBuffer(w);
    w.U16(0);
    WriteString(w, m_name);
    WriteString(w, m_note1);
    WriteString(w, m_version);
    WriteString(w, m_note2);
    w.I32(m_time);
}

bool CMacroFunc::LoadFromBuffer(CByteReader& r)
{
    // Fields whose stored length is 0 or less keep their current value, so
    // start from the object's own fields and commit only a whole record.
    std::string code = m_code;
    std::string name = m_name;
    std::string note1 = m_note1;
    std::string version = m_version;
    std::string note2 = m_note2;
    // Uses ReadCodeRecord and not the base class's LoadFromBuffer, which would already change
    // m_code before the later fields are known to be good.
    if (!ReadCodeRecord(r, code))
        return false;
    r.U16();
    if (!ReadString(r, name) || !ReadString(r, note1) || !ReadString(r, version) || !ReadString(r, note2))
        return false;
    const int32_t time = r.I32();
    if (!r.Ok())
        return false;
    // Nothing can fail from here on, so the fields change together.
    m_code = std::move(code);
    m_name = std::move(name);
    m_note1 = std::move(note1);
    m_version = std::move(version);
    m_note2 = std::move(note2);
    m_time = time;
    return true;
}

void CMacroFunc::WriteSource(std::string& out) const
{
    // The user's first line is the third line of this text. Code of two lines gives five lines in
    // all, and another line added here would shift the mapping of messages.
    out += "void " + m_name + "()\r\n";
    out += "{\r\n";
    out += m_code;
    out += "\r\n";
    out += "}\r\n";
}

bool CMacroFunc::CheckCompile(std::string& outputPath, std::string& errors) const
{
    // The common code is that of the current project, even for a function that is in no manager's
    // list yet.
    return GetMacroBuildTool()->CompileFunction(*this, GetMacroManager()->GetCommonCode(), true, outputPath, errors);
}

bool CMacroFunc::EditProperties()
{
    // The dialog works on a copy, so cancelling changes nothing.
    SMacroFuncProps props{m_name, m_version, m_note1, m_note2, m_time};
    if (!MacroEditors().propertiesDialog || !MacroEditors().propertiesDialog(props))
        return false;
    // A listed function also finds itself here. OK with the name untouched is therefore harmless,
    // but changing Func1 to func1 keeps the old spelling.
    if (GetMacroManager()->FindFunc(props.name))
        props.name = m_name;
    m_name = props.name;
    m_note1 = props.note1;
    m_note2 = props.note2;
    m_version = props.version;
    m_time = props.time;
    return true;
}

void CMacroFunc::WriteDeclaration(std::string& out) const
{
    out += "extern void " + m_name + "();\r\n";
}

std::vector<uint8_t> CMacroFunc::ToRecord() const
{
    CByteWriter w;
    SaveToBuffer(w);
    return w.Take();
}

namespace {

// The text of `func` that holds a zero byte ("code", "name", ...); empty
// when none does. A text the editor takes never holds one; the compiler
// would drop it from the code, and the name is the function's C name.
std::string TextWithZero(const CMacroFunc& func)
{
    const std::pair<const char*, std::string> texts[] = {{"code", func.GetCode()},
                                                         {"name", func.GetName()},
                                                         {"first note", func.GetNote1()},
                                                         {"version", func.GetVersion()},
                                                         {"second note", func.GetNote2()}};
    // The first text with a zero is the one reported, so the code is named before the notes.
    for (const auto& [what, text] : texts)
        if (text.find('\0') != std::string::npos)
            return what;
    return {};
}

} // namespace

std::unique_ptr<CMacroFunc> CMacroFunc::FromRecord(const std::vector<uint8_t>& data, std::string* error)
{
    CByteReader r(data);
    auto func = std::make_unique<CMacroFunc>();
    // Bytes that follow the record are not looked at.
    if (!func->LoadFromBuffer(r)) {
        if (error)
            *error = "macro function record: " + r.Error();
        return nullptr;
    }
    if (const std::string what = TextWithZero(*func); !what.empty()) {
        if (error)
            *error = "the macro function's " + what + " holds a zero byte";
        return nullptr;
    }
    return func;
}

std::vector<uint8_t> CMacroFunc::ToFcx() const
{
    CByteWriter w;
    w.Bytes(kMacroFileFlag, kMacroFileFlagLength);
    SaveToBuffer(w);
    return w.Take();
}

std::unique_ptr<CMacroFunc> CMacroFunc::FromFcx(const std::vector<uint8_t>& data, std::string* error)
{
    auto fail = [error](const std::string& why) -> std::unique_ptr<CMacroFunc> {
        if (error)
            *error = why;
        return nullptr;
    };
    if (data.empty())
        return fail("the macro function file is empty");
    // The size is tested first so that memcmp does not read past the end of a short file. The
    // comparison is exact, letter case included.
    if (data.size() < kMacroFileFlagLength || std::memcmp(data.data(), kMacroFileFlag, kMacroFileFlagLength) != 0)
        return fail("not a macro function file (it does not begin with MACRO_FILE_FLAG)");
    CByteReader r(data);
    r.Skip(kMacroFileFlagLength);
    auto func = std::make_unique<CMacroFunc>();
    if (!func->LoadFromBuffer(r))
        return fail("the macro function file is damaged: " + r.Error());
    if (const std::string what = TextWithZero(*func); !what.empty())
        return fail("the macro function's " + what + " in the file holds a zero byte");
    return func;
}

bool CMacroFunc::Export(const std::string& path, std::string* error) const
{
    const std::vector<uint8_t> bytes = ToFcx();
    // The size is passed along because the record holds zero bytes, for instance in its reserved
    // fields, where a C string would end.
    return CFileWriter::Save(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}
