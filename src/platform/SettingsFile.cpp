#include "platform/SettingsFile.h"

#include "platform/FileWriter.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsHexDigit(char16_t ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

bool IsOctalDigit(char16_t ch)
{
    return ch >= '0' && ch <= '7';
}

int HexValue(char16_t ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return ch - 'A' + 10;
}

// A key or a group as the file names it: letters, digits, '_', '-' and '.'
// as they are, '/' as '\', any other character as %XX or %UXXXX.
QByteArray EscapedKey(const QString& key)
{
    QByteArray out;
    for (const QChar qch : key) {
        const char16_t ch = qch.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
                   || ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHexDigits[ch / 16];
            out += kHexDigits[ch % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHexDigits[(ch >> shift) & 15];
        }
    }
    return out;
}

QString UnescapedKey(const QByteArray& key)
{
    QString out;
    qsizetype i = 0;
    while (i < key.size()) {
        const char ch = key[i];
        if (ch == '\\') {
            out += u'/';
            ++i;
            continue;
        }
        if (ch != '%' || i == key.size() - 1) {
            out += QChar(uchar(ch));
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (key[first] == 'U') {
            ++first;
            digits = 4;
        }
        bool ok = first + digits <= key.size();
        ushort value = 0;
        if (ok)
            value = key.mid(first, digits).toUShort(&ok, 16);
        if (!ok) {
            out += u'%';
            ++i;
            continue;
        }
        out += QChar(value);
        i = first + digits;
    }
    return out;
}

// A text as the file writes it: escapes for control characters, quotes and
// backslashes, quoted when it holds ';', ',' or '=' or starts or ends with
// a space. `bytes` writes every character past 0x7E as \xNN (a byte array);
// otherwise they are written in UTF-8.
void EscapeText(const QString& text, bool bytes, QByteArray& out)
{
    const qsizetype start = out.size();
    bool quote = false;
    bool escapeNextHexDigit = false;
    // Characters past ASCII go to UTF-8 a run at a time, so that the two
    // halves of a surrogate pair stay one character.
    QString run;
    const auto flush = [&] {
        out += run.toUtf8();
        run.clear();
    };
    for (const QChar qch : text) {
        const char16_t ch = qch.unicode();
        if (ch >= 0x80 && !bytes && !escapeNextHexDigit) {
            run += qch;
            continue;
        }
        flush();
        if (ch == ';' || ch == ',' || ch == '=')
            quote = true;
        // A hex escape runs on over the digits that follow: such a digit
        // is written as an escape of its own.
        if (escapeNextHexDigit && IsHexDigit(ch)) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextHexDigit = false;
        switch (ch) {
        case '\0': out += "\\0"; escapeNextHexDigit = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F || (ch >= 0x7F && bytes)) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextHexDigit = true;
            } else if (ch >= 0x80) {
                run += qch;
            } else {
                out += char(ch);
            }
        }
    }
    flush();
    if (quote || (start < out.size() && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

void ChopSpaces(QString& s, qsizetype limit)
{
    while (s.size() > limit && (s.back() == u' ' || s.back() == u'\t'))
        s.chop(1);
}

// The text of a value: escapes undone, quotes taken off; a list when it has
// commas outside quotes.
QVariant UnescapedText(const QByteArray& text)
{
    QString current;
    QStringList list;
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skipSpaces = [&] {
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    skipSpaces();
    qsizetype chopLimit = 0;
    while (i < n) {
        const char ch = text[i];
        if (ch == '\\') {
            ++i;
            if (i >= n)
                break;
            const char e = text[i++];
            static const char codes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                            {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            bool done = false;
            for (const auto& code : codes)
                if (e == code[0]) {
                    current += QLatin1Char(code[1]);
                    done = true;
                    break;
                }
            if (!done && e == 'x') {
                // "\x" without a digit stands for nothing.
                if (i < n && IsHexDigit(uchar(text[i]))) {
                    char16_t value = 0;
                    while (i < n && IsHexDigit(uchar(text[i])))
                        value = char16_t((value << 4) + HexValue(uchar(text[i++])));
                    current += QChar(value);
                }
            } else if (!done && IsOctalDigit(uchar(e))) {
                char16_t value = char16_t(e - '0');
                while (i < n && IsOctalDigit(uchar(text[i])))
                    value = char16_t((value << 3) + (text[i++] - '0'));
                current += QChar(value);
            }
            // Any other escaped character is dropped.
            chopLimit = current.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipSpaces();
        } else if (ch == ',' && !inQuotes) {
            if (!quoted)
                ChopSpaces(current, chopLimit);
            isList = true;
            list.append(current);
            current.clear();
            quoted = false;
            chopLimit = 0;
            ++i;
            skipSpaces();
        } else {
            qsizetype j = i + 1;
            while (j < n && text[j] != '\\' && text[j] != '"' && text[j] != ',')
                ++j;
            current += QString::fromUtf8(text.mid(i, j - i));
            i = j;
        }
    }
    if (!quoted)
        ChopSpaces(current, chopLimit);
    if (isList) {
        list.append(current);
        return list;
    }
    return current;
}

// The file's bytes; a missing file is empty. False, with the reason, when
// something is there that cannot be read (a pipe or a folder in the file's
// place, named and skipped without waiting on it).
bool ReadWhole(const std::string& path, QByteArray* bytes, std::string* error)
{
    bytes->clear();
    error->clear();
    constexpr size_t kLargestFile = size_t(64) << 20;
    std::vector<uint8_t> read;
    if (!CRegularFile::ReadOwn(path, kLargestFile, read, error))
        return false;
    bytes->append(reinterpret_cast<const char*>(read.data()), qsizetype(read.size()));
    return true;
}

// Makes the folders of `path` that are missing.
bool MakeFolders(const std::string& path, std::string* error)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error)
                *error = "cannot make the folder " + folder + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

} // namespace

CSettingsFile::CSettingsFile(const QString& organisation, const QString& application)
    : m_path(UserFile(organisation, application))
{
    Read();
}

std::string CSettingsFile::UserFile(const QString& organisation, const QString& application)
{
    // Qt's settings class reads its files as one of its objects is made,
    // and would wait there on a pipe in a file's place: the folder is asked
    // of an object for a name no file has (which follows QSettings::setPath
    // as the class does), and the files are read here.
    const QString probe = QSettings(QStringLiteral("Korvinel settings folder"), QString()).fileName();
    const QString folder = QFileInfo(probe).path();
    return QFile::encodeName(folder + u'/' + organisation + u'/' + application + QStringLiteral(".conf")).toStdString();
}

CSettingsFile::CSettingsFile(std::string path) : m_path(std::move(path))
{
    Read();
}

void CSettingsFile::Read()
{
    m_values.clear();
    QByteArray bytes;
    if (!ReadWhole(m_path, &bytes, &m_readError))
        return;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString section; // "" for the keys outside any group, else "Group/"
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            qsizetype end = line.indexOf(']');
            if (end < 0)
                end = line.size();
            const QByteArray name = line.mid(1, end - 1).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QStringLiteral("General/");
            else
                section = UnescapedKey(name) + u'/';
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QString key = UnescapedKey(line.left(equals).trimmed());
        if (key.isEmpty())
            continue;
        m_values[section + key] = line.mid(equals + 1);
    }
}

QVariant CSettingsFile::Value(const QString& key) const
{
    const auto found = m_values.find(key);
    return found == m_values.end() ? QVariant() : DecodeValue(found->second);
}

bool CSettingsFile::Contains(const QString& key) const
{
    return m_values.count(key) != 0;
}

void CSettingsFile::SetValue(const QString& key, const QVariant& value)
{
    const QByteArray text = EncodeValue(value);
    m_values[key] = text;
    m_changes.emplace_back(key, text);
}

void CSettingsFile::Remove(const QString& key)
{
    m_values.erase(key);
    m_changes.emplace_back(key, std::nullopt);
}

bool CSettingsFile::Write(std::string* error)
{
    Read();
    // A file that is there but cannot be read is not replaced by one that
    // holds only the changes.
    if (!m_readError.empty()) {
        if (error)
            *error = m_readError;
        return false;
    }
    bool changed = false;
    for (const auto& [key, text] : m_changes) {
        const auto found = m_values.find(key);
        if (text) {
            if (found == m_values.end() || found->second != *text) {
                m_values[key] = *text;
                changed = true;
            }
        } else if (found != m_values.end()) {
            m_values.erase(found);
            changed = true;
        }
    }
    if (!changed) {
        m_changes.clear();
        return true;
    }
    const QByteArray bytes = ToBytes();
    if (!MakeFolders(m_path, error)
        || !CFileWriter::Save(m_path, std::string_view(bytes.constData(), size_t(bytes.size())), error)) {
        // The values stay as asked, to be written by the next Write.
        return false;
    }
    m_changes.clear();
    return true;
}

QByteArray CSettingsFile::ToBytes() const
{
    // Each group's keys under its own section, the keys of none first.
    std::map<QString, std::vector<std::pair<QString, QByteArray>>> sections;
    for (const auto& [key, text] : m_values) {
        const qsizetype slash = key.lastIndexOf(u'/');
        sections[slash < 0 ? QString() : key.left(slash)].emplace_back(key.mid(slash + 1), text);
    }
    QByteArray out;
    for (const auto& [name, entries] : sections) {
        if (!out.isEmpty())
            out += '\n';
        if (name.isEmpty())
            out += "[General]\n";
        else if (name == u"General")
            out += "[%General]\n";
        else
            out += '[' + EscapedKey(name) + "]\n";
        for (const auto& [key, text] : entries)
            out += EscapedKey(key) + '=' + text + '\n';
    }
    return out;
}

QByteArray CSettingsFile::EncodeValue(const QVariant& value)
{
    QByteArray out;
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        EscapeText(QStringLiteral("@ByteArray(") + QString::fromLatin1(bytes) + u')', true, out);
    } else {
        QString text = value.toString();
        // A text that starts with '@' would be taken for a kind of value.
        if (text.startsWith(u'@'))
            text.prepend(u'@');
        EscapeText(text, false, out);
    }
    return out;
}

QVariant CSettingsFile::DecodeValue(const QByteArray& text)
{
    const QVariant value = UnescapedText(text);
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString s = value.toString();
    if (!s.startsWith(u'@'))
        return s;
    if (s.startsWith(u"@@"))
        return s.mid(1);
    if (s.startsWith(u"@ByteArray(") && s.endsWith(u')'))
        return s.mid(11, s.size() - 12).toLatin1();
    if (s.startsWith(u"@String(") && s.endsWith(u')'))
        return s.mid(8, s.size() - 9);
    // @Invalid() and kinds of value not read here.
    return QVariant();
}
