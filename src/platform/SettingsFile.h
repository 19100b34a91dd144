#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>
#include <string>
#include <vector>

// A user's settings file in the place and the format that Qt's settings
// class gives it (on this system "~/.config/<organisation>/<application>.conf",
// an ini file whose keys and values Qt escapes in its own way), so that the
// files earlier versions wrote keep their values. It is read here and
// written through CFileWriter: a change reaches the disk whole or not at
// all, and a write that fails says so (Qt's class can replace the file with
// an empty one on a full disk and report no error).
//
// Keys are "Group/Key" as with Qt's class ("SelvanePath",
// "Recent File List/File1"). Values are texts or byte arrays; a value of
// another kind that the file holds is kept as it was written.
class CSettingsFile
{
public:
    // The file Qt's settings class uses for this organisation and
    // application (user scope).
    CSettingsFile(const QString& organisation, const QString& application);
    // A file of this format at `path`.
    explicit CSettingsFile(std::string path);
    // The file Qt's settings class uses for this organisation and
    // application, found without reading any.
    static std::string UserFile(const QString& organisation, const QString& application);

    const std::string& Path() const { return m_path; }

    // Reads the file again: changes made to it meanwhile (by hand, or by
    // another instance of the program) are seen. A missing or unreadable
    // file holds no values.
    void Read();

    // The value at `key`: a QString, a QByteArray, a QStringList (a list
    // of texts separated by commas), or an invalid QVariant when the file
    // has no such key or holds a kind of value not read here.
    QVariant Value(const QString& key) const;
    bool Contains(const QString& key) const;

    // Changes to be written by Write (a QString or a QByteArray).
    void SetValue(const QString& key, const QVariant& value);
    void Remove(const QString& key);

    // Reads the file again, applies the changes made since the last Write
    // and, when a value differs from what the file holds, writes the whole
    // file (creating its folder). False, with the reason ("cannot write
    // /x/y.conf: No space left on device"), leaves the file as it was.
    bool Write(std::string* error = nullptr);

    // The file's bytes for these values (one section per group, sorted),
    // as Qt's settings class reads them back.
    QByteArray ToBytes() const;

    // The text of one value in the file and back (exposed for the tests).
    static QByteArray EncodeValue(const QVariant& value);
    static QVariant DecodeValue(const QByteArray& text);

private:
    std::string m_path;
    std::string m_readError; // why the file could not be read, when it could not
    // The values by key, each as the file writes it.
    std::map<QString, QByteArray> m_values;
    // What Write applies: a new text, or nothing for a removal.
    std::vector<std::pair<QString, std::optional<QByteArray>>> m_changes;
};
