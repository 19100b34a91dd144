#include "app/SoftwareName.h"

#include "platform/AppFolders.h"
#include "platform/HostPath.h"
#include "platform/IniStore.h"

#include <cstring>

namespace {

constexpr size_t kMaxText = 260;

std::string CustomDatPath()
{
    const CHostPath::SResult found = CHostPath::Find(CAppFolders::ProgramDir(), "custom.dat");
    return found.Ok() ? found.path : std::string();
}

std::string Cut(std::string text)
{
    // The text went into a buffer of 260 characters with its terminator.
    if (text.size() > kMaxText - 1)
        text.resize(kMaxText - 1);
    return text;
}

} // namespace

std::string CSoftwareName::Read()
{
    const std::string path = CustomDatPath();
    if (path.empty())
        return "Korvinel";
    return Cut(CIniStore::ReadString(path, "option", "SoftWareName", "Korvinel"));
}

std::string CSoftwareName::ReadOwnerLine(const char* key)
{
    // The licence line says who may use this copy when the installation
    // names nobody; the contact lines are empty unless it names them.
    const char* def = std::strcmp(key, "License") == 0 ? "Licensed to the registered user of this copy." : "";
    const std::string path = CustomDatPath();
    if (path.empty())
        return def;
    return Cut(CIniStore::ReadString(path, "option", key, def));
}
