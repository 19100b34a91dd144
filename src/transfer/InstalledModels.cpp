/*
 * Walks the panel folder of an installation, series by series and model by model, and collects the
 * models that hold an hmi.ini. A folder that cannot be opened yields an empty walk through the
 * error code, so the search goes on with the others.
 */
#include "transfer/InstalledModels.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

bool SameNoCase(const std::string& a, const char* b)
{
    const std::string other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               // The casts are needed because tolower is undefined for negative char values.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::vector<SInstalledModel> ListInstalledModels(const std::string& programDir)
{
    namespace fs = std::filesystem;
    std::vector<SInstalledModel> found;
    std::error_code ec;
    for (const fs::directory_entry& top : fs::directory_iterator(programDir, ec)) {
        if (!SameNoCase(top.path().filename().string(), "panel") || !top.is_directory(ec))
            continue;
        for (const fs::directory_entry& series : fs::directory_iterator(top.path(), ec)) {
            if (!series.is_directory(ec))
                continue;
            for (const fs::directory_entry& model : fs::directory_iterator(series.path(), ec)) {
                if (!model.is_directory(ec))
                    continue;
                for (const fs::directory_entry& file : fs::directory_iterator(model.path(), ec))
                    if (SameNoCase(file.path().filename().string(), "hmi.ini"))
                        found.push_back({series.path().filename().string(), model.path().filename().string(),
                                         file.path().string()});
            }
        }
    }
    // Directory order is unspecified, so the list is sorted. The comparison is case-sensitive, and
    // equal model names of different series keep no fixed order.
    std::sort(found.begin(), found.end(),
              [](const SInstalledModel& a, const SInstalledModel& b) { return a.model < b.model; });
    return found;
}
