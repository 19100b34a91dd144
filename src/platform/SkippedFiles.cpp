#include "platform/SkippedFiles.h"

#include "platform/MessageService.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace {

struct SNotes
{
    std::mutex mutex;
    std::set<std::string> paths;
    std::vector<std::string> unreported;
};

SNotes& Notes()
{
    static SNotes notes;
    return notes;
}

std::atomic<void (*)()> g_noticed{nullptr};

} // namespace

void CSkippedFiles::Note(const std::string& path, const std::string& reason)
{
    {
        SNotes& notes = Notes();
        const std::lock_guard lock(notes.mutex);
        if (!notes.paths.insert(path).second)
            return;
        notes.unreported.push_back(reason);
    }
    if (void (*noticed)() = g_noticed.load())
        noticed();
}

bool CSkippedFiles::Report()
{
    std::vector<std::string> reasons;
    {
        SNotes& notes = Notes();
        const std::lock_guard lock(notes.mutex);
        reasons.swap(notes.unreported);
    }
    if (reasons.empty())
        return false;
    QStringList lines;
    for (const std::string& reason : reasons) {
        QString line = QFile::decodeName(QByteArray(reason.data(), qsizetype(reason.size())));
        if (!line.endsWith('.'))
            line += '.';
        lines << line;
    }
    const QString head = reasons.size() == 1 ? QStringLiteral("A file the program reads could not be read:")
                                             : QStringLiteral("Files the program reads could not be read:");
    CMessageService::MessageBox(QStringLiteral("%1\n%2\n\nThe program goes on without %3.")
                                    .arg(head, lines.join('\n'), reasons.size() == 1 ? "it" : "them"),
                                MB_OK | MB_ICONWARNING);
    return true;
}

void CSkippedFiles::SetNoticed(void (*noticed)()) { g_noticed.store(noticed); }

void CSkippedFiles::Clear()
{
    SNotes& notes = Notes();
    const std::lock_guard lock(notes.mutex);
    notes.paths.clear();
    notes.unreported.clear();
    g_noticed.store(nullptr);
}
