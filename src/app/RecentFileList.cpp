/*
 * Keeps an ordered list of paths as file-system bytes and turns them into text for showing and
 * storing. Paths are made absolute before they are compared or kept, so that two spellings
 * relative to the working directory meet as one entry. Reading and writing share the same key
 * numbering, and the order of the keys is the order of the list.
 */
#include "app/RecentFileList.h"

#include "platform/FileName.h"
#include "platform/SettingsFile.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>

namespace {

// Keys count from one: index 0 gives "Recent File List/File1".
QString KeyOf(int index)
{
    return QString::fromLatin1(CRecentFileList::kGroup) + QStringLiteral("/File%1").arg(index + 1);
}

bool SameBytes(const std::string& a, const std::string& b)
{
#ifdef Q_OS_WIN
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

} // namespace

// A size below one becomes one, so the file just added is never the one dropped.
CRecentFileList::CRecentFileList(int maxSize)
    : m_maxSize(std::max(1, maxSize))
{
}

QStringList CRecentFileList::Files() const
{
    QStringList files;
    for (const std::string& path : m_paths)
        files << CFileName::Shown(path);
    return files;
}

QString CRecentFileList::File(int index) const
{
    return CFileName::Shown(Path(index));
}

std::string CRecentFileList::Path(int index) const
{
    return index >= 0 && index < Size() ? m_paths[size_t(index)] : std::string();
}

bool CRecentFileList::SamePath(const QString& a, const QString& b)
{
    return SameBytes(CFileName::Absolute(QFile::encodeName(a).toStdString()),
                     CFileName::Absolute(QFile::encodeName(b).toStdString()));
}

void CRecentFileList::AddPath(const std::string& path)
{
    if (path.empty())
        return;
    const std::string full = CFileName::Absolute(path);
    // Erased before the insert, so moving a file up in a full list drops no other: A, B, C with C
    // added becomes C, A, B.
    std::erase_if(m_paths, [&](const std::string& f) { return SameBytes(f, full); });
    m_paths.insert(m_paths.begin(), full);
    while (Size() > m_maxSize)
        m_paths.pop_back();
}

void CRecentFileList::Add(const QString& path)
{
    AddPath(QFile::encodeName(path).toStdString());
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < Size())
        m_paths.erase(m_paths.begin() + index);
}

int CRecentFileList::IndexOfPath(const std::string& path) const
{
    const std::string full = CFileName::Absolute(path);
    for (int i = 0; i < Size(); ++i)
        if (SameBytes(m_paths[size_t(i)], full))
            return i;
    return -1;
}

int CRecentFileList::IndexOf(const QString& path) const
{
    return IndexOfPath(QFile::encodeName(path).toStdString());
}

void CRecentFileList::Read(const CSettingsFile& settings)
{
    m_paths.clear();
    for (int i = 0; i < m_maxSize; ++i) {
        // A value with no text ends as an empty path and is skipped, so later entries close the
        // gap.
        const QVariant value = settings.Value(KeyOf(i));
        // A byte array holds a name that is not UTF-8, as it was written.
        const std::string path = value.typeId() == QMetaType::QByteArray
                                     ? value.toByteArray().toStdString()
                                     : QFile::encodeName(value.toString()).toStdString();
        if (path.empty())
            continue;
        // Of two equal entries the first stays, which is the more recent one.
        if (IndexOfPath(path) < 0)
            m_paths.push_back(CFileName::Absolute(path));
    }
}

bool CRecentFileList::Write(CSettingsFile& settings, std::string* error) const
{
    for (int i = 0; i < m_maxSize; ++i) {
        if (i < Size()) {
            const std::string& path = m_paths[size_t(i)];
            const QString shown = CFileName::Shown(path);
            // Text is stored only if encoding it again gives the same bytes; otherwise the entry
            // could name another file when read back.
            if (QFile::encodeName(shown).toStdString() == path)
                settings.SetValue(KeyOf(i), shown);
            else
                settings.SetValue(KeyOf(i), QByteArray::fromStdString(path));
        } else {
            // With room for four and two files listed, File3 and File4 go; left in place, they
            // would return at the next Read.
            settings.Remove(KeyOf(i));
        }
    }
    return settings.Write(error);
}
