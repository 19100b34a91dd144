/*
 * Saves, loads, measures and compiles one block of macro code. SaveToBuffer and ReadCodeRecord are
 * two halves of one record layout, so their fields must change together. WriteString and
 * ReadString give the text field that derived records use as well. GetSaveSize runs the save
 * itself on a counting writer, which keeps size and format in step.
 */
#include "macros/MacroComFunc.h"

#include "macros/MacroBuildTool.h"
#include "macros/MacroEditors.h"
#include "model/LanguageStrings.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"

#include <QString>

#include <limits>

std::string CMacroComFunc::GetName() const
{
    const QString text = LoadLanguageString(58113);
    return text.isEmpty() ? std::string("Common code") : CCodePage::FromQString(text);
}

size_t CMacroComFunc::GetSaveSize() const
{
    CByteWriter counter = CByteWriter::Counter();
    SaveToBuffer(counter);
    return counter.Size();
}

void CMacroComFunc::SaveToBuffer(CByteWriter& w) const
{
    w.U16(0);
    WriteString(w, m_code);
}

bool CMacroComFunc::ReadCodeRecord(CByteReader& r, std::string& code)
{
    r.U16();
    return ReadString(r, code) && r.Ok();
}

bool CMacroComFunc::LoadFromBuffer(CByteReader& r)
{
    // Starts from the present code, since a stored length of 0 reads nothing and so keeps it.
    std::string code = m_code;
    if (!ReadCodeRecord(r, code))
        return false;
    m_code = std::move(code);
    return true;
}

bool CMacroComFunc::Edit()
{
    if (MacroEditors().editCode)
        MacroEditors().editCode(*this);
    return true;
}

bool CMacroComFunc::CheckCompile(std::string& outputPath, std::string& errors) const
{
    if (IsCodeEmpty())
        return true;
    return GetMacroBuildTool()->CompileCode(*this, true, outputPath, errors);
}

void CMacroComFunc::WriteSource(std::string& out) const
{
    if (m_code.empty())
        return;
    out += m_code;
    out += "\r\n";
}

int CMacroComFunc::GetLineCount() const
{
    if (m_code.empty())
        return 0;
    int lines = 1;
    // The text after the last CR LF counts as a line too: "a\r\nb\r\n" gives 3.
    for (size_t at = m_code.find("\r\n"); at != std::string::npos; at = m_code.find("\r\n", at + 2))
        ++lines;
    return lines;
}

void CMacroComFunc::WriteString(CByteWriter& w, const std::string& s)
{
    // The field's length is a signed 32-bit count; a macro text never comes
    // near it, and the editor limits what can be typed.
    w.I32(static_cast<int32_t>(s.size()));
    w.Bytes(s);
}

bool CMacroComFunc::ReadString(CByteReader& r, std::string& s)
{
    const int32_t n = r.I32();
    if (!r.Ok())
        return false;
    if (n <= 0)
        return true;
    // Tests the stored length before that many bytes are asked for; n is positive here, so the
    // cast cannot wrap.
    if (!r.CanHold(static_cast<uint64_t>(n), 1))
        return false;
    s = r.String(static_cast<size_t>(n));
    return r.Ok();
}
