#include "app/RecentFileList.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

QString KeyOf(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

QString Normalised(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

CRecentFileList::CRecentFileList(int maxSize)
    : m_maxSize(std::max(1, maxSize))
{
}

QString CRecentFileList::File(int index) const
{
    return index >= 0 && index < Size() ? m_files[index] : QString();
}

bool CRecentFileList::SamePath(const QString& a, const QString& b)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif
    return Normalised(a).compare(Normalised(b), kCase) == 0;
}

void CRecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString full = Normalised(path);
    m_files.removeIf([&](const QString& f) { return SamePath(f, full); });
    m_files.prepend(full);
    while (Size() > m_maxSize)
        m_files.removeLast();
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < Size())
        m_files.removeAt(index);
}

int CRecentFileList::IndexOf(const QString& path) const
{
    for (int i = 0; i < Size(); ++i)
        if (SamePath(m_files[i], path))
            return i;
    return -1;
}

void CRecentFileList::Read(QSettings& settings)
{
    m_files.clear();
    settings.beginGroup(kGroup);
    for (int i = 0; i < m_maxSize; ++i) {
        const QString path = settings.value(KeyOf(i)).toString();
        if (path.isEmpty())
            continue;
        const bool seen = std::any_of(m_files.begin(), m_files.end(),
                                      [&](const QString& f) { return SamePath(f, path); });
        if (!seen)
            m_files.append(path);
    }
    settings.endGroup();
}

void CRecentFileList::Write(QSettings& settings) const
{
    settings.beginGroup(kGroup);
    for (int i = 0; i < m_maxSize; ++i) {
        if (i < Size())
            settings.setValue(KeyOf(i), m_files[i]);
        else
            settings.remove(KeyOf(i));
    }
    settings.endGroup();
    settings.sync();
}
