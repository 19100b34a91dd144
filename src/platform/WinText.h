#pragma once

#include <string>
#include <string_view>
#include <vector>

// Text for the Windows-style files the tools read (batch, option, linker
// and C source files): printf formatting that always uses the "C" locale
// (QApplication adopts the user's locale for the C library at start-up, and
// a "1,5" in a linker file or a panel record would be wrong), CR LF line
// endings (CFileWriter writes the files).
class CWinText
{
public:
    // printf formatting in the "C" locale, whatever the program's locale is.
    static std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Every line ending (LF, CR LF or a lone CR) becomes CR LF.
    static std::string ToCrLf(std::string_view text);
    // The lines of a tool's text output, split at LF, each without its LF
    // and one CR before it; no line after a last line end.
    static std::vector<std::string> Lines(std::string_view text);
};
