#pragma once

#include <string>
#include <string_view>

#include <QString>

// Converts between the byte strings of the model and files (the active code
// page, GBK unless a setting names another) and QString at the user
// interface. Unconvertible input is never dropped silently: the strict calls
// fail with a reason naming the offending byte or character; the lenient
// calls put U+FFFD (decoding) or '?' (encoding, as Windows puts its default
// character) in its place and report it through `ok`.
// Safe from any thread; each thread keeps its own converters, so converting
// a short text costs no lock and no converter set-up.
class CCodePage
{
public:
    static std::string Name();
    // Makes `name` (an iconv code page name such as "GBK", "CP936" or
    // "GB18030") the active code page. An unknown name is refused with false
    // and the active code page stays.
    static bool SetName(const std::string& name, std::string* error = nullptr);

    static bool Decode(std::string_view bytes, QString& out, std::string* error = nullptr);
    static bool Encode(const QString& text, std::string& out, std::string* error = nullptr);

    static QString ToQString(std::string_view bytes, bool* ok = nullptr);
    static std::string FromQString(const QString& text, bool* ok = nullptr);
};
