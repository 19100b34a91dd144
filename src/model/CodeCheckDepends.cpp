/*
 * Turns the list of files a compile read into stamp lines, and later tells whether those files are
 * unchanged. Stamps and Current both build their lines with Stamp, so comparing text is enough.
 * Changing the line's format makes stamps kept earlier count as changed.
 */
#include "model/CodeCheckDepends.h"

#include "platform/WinText.h"

#include <string_view>

#include <sys/stat.h>

std::string CCodeCheckDepends::Stamp(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return path + "\t-\n";
    // The change time (st_ctim) moves even when a tool sets the modification time back.
    return path + "\t" + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "."
           + std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_ctim.tv_sec) + "."
           + std::to_string(st.st_ctim.tv_nsec) + " " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino)
           + "\n";
}

std::string CCodeCheckDepends::Stamps(const std::string& list, const std::string& work)
{
    std::string stamps;
    const std::string inWork = work + "/";
    for (const std::string& path : CWinText::Lines(list)) {
        // With an empty `work`, the prefix would be "/" and drop every absolute path.
        if (path.empty() || (!work.empty() && path.compare(0, inWork.size(), inWork) == 0))
            continue;
        stamps += Stamp(path);
    }
    return stamps;
}

bool CCodeCheckDepends::Current(const std::string& stamps)
{
    // (A stamp line never ends in a CR: Stamp ends it with its identity.)
    for (const std::string& text : CWinText::Lines(stamps)) {
        const std::string_view line(text);
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            return false;
        const std::string stamp = Stamp(std::string(line.substr(0, tab)));
        // Without its final LF, as Lines splits it off; a file missing both times ("-") still
        // matches.
        if (std::string_view(stamp).substr(0, stamp.size() - 1) != line)
            return false;
    }
    return true;
}
