/*
 * Gives the service interface its fallback bodies and keeps the one pointer through which callers
 * reach the object that is installed. AppServices() looks at that pointer on each call, so an
 * install or removal takes effect with the next call. The fallbacks hand back the caller's
 * default, an empty or zero value, or a failure with one shared reason. The two static path
 * helpers at the end work the same whether or not an object is installed.
 */
#include "model/AppServices.h"

#include "model/Project.h"
#include "model/Unit.h"
#include "platform/ByteReader.h"
#include "platform/HostPath.h"
#include "platform/IniReadScope.h"

namespace {

// Not owned: only the address is stored, so the object must outlive its installation.
IAppServices* g_installed = nullptr;

// The folder part of a host path, "" when it has none.
std::string FolderOf(const std::string& path)
{
    // A file directly under the root, such as "/a.ini", also gives "", the same as a path without
    // a slash.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void SetError(std::string* error)
{
    if (error)
        *error = "no application services";
}

} // namespace

std::string IAppServices::ReadIniString(std::string_view, std::string_view, std::string_view def,
                                        const std::string&, size_t bufferSize)
{
    std::string value(def);
    // Must come before the subtraction below: with 0 the unsigned bufferSize - 1 would wrap to the
    // largest size and nothing would be cut.
    if (bufferSize == 0)
        return {};
    if (value.size() > bufferSize - 1)
        value.resize(bufferSize - 1);
    return value;
}

int IAppServices::ReadIniInt(std::string_view, std::string_view, int def, const std::string&) { return def; }

std::string IAppServices::GetLanguageName() const { return {}; }

std::string IAppServices::GetExeDir() const { return {}; }

std::string IAppServices::GetPanelIniPath() const { return {}; }

std::string IAppServices::GetMainDeviceIniPath() const { return {}; }

std::string IAppServices::ProgramFile(std::string_view) const { return {}; }

std::unique_ptr<CUnit> IAppServices::CloneUnit(const CUnit&, std::string* error)
{
    SetError(error);
    return nullptr;
}

std::unique_ptr<CUnit> IAppServices::LoadUnitFromBuffer(CByteReader& r)
{
    r.Fail("no application services");
    return nullptr;
}

std::unique_ptr<CUnit> IAppServices::LoadUnitTemplateFile(const std::string&, std::string* error)
{
    SetError(error);
    return nullptr;
}

std::vector<uint32_t> IAppServices::GetPalette() const { return {}; }

// Flips the low 24 bits and keeps the top byte: 0x00102030 becomes 0x00EFDFCF.
uint32_t IAppServices::GetContrastColor(uint32_t colour) { return colour ^ 0xFFFFFFu; }

int IAppServices::ToPanelColor(uint32_t*) { return 0; }

void IAppServices::ConvertBitmapToPanelColors(QImage&) {}

uint64_t IAppServices::PanelColorsStamp() const { return 0; }

void IAppServices::PanelChanged() {}

int IAppServices::GetUserMode() const { return 0; }

void IAppServices::NotifyDeviceRemoved(int) {}

std::vector<std::string> IAppServices::MacroFunctionNames() const { return {}; }

std::vector<uint8_t> IAppServices::ProjectToBytes(std::string* error)
{
    SetError(error);
    return {};
}

std::vector<uint8_t> IAppServices::ProjectToBytes(const CProject&, std::string* error)
{
    SetError(error);
    return {};
}

std::vector<uint8_t> IAppServices::ProjectSettingsBytes(const CProject&) { return {}; }

std::unique_ptr<CProject> IAppServices::SnapshotProject(const CProject&, std::string* error, uint64_t*)
{
    SetError(error);
    return nullptr;
}

bool IAppServices::ReadProject(const std::vector<uint8_t>&, std::string* error)
{
    SetError(error);
    return false;
}

bool IAppServices::CheckProjectReads(const std::vector<uint8_t>&, std::string* error)
{
    SetError(error);
    return false;
}

bool IAppServices::PeekProjectVersion(const std::string&, uint16_t&, std::string&, std::string* error)
{
    SetError(error);
    return false;
}

void IAppServices::ForgetProjectPath() {}

std::string IAppServices::ReplaceLanguage(std::string_view path, std::string_view language)
{
    static constexpr std::string_view kWord = "Language";
    std::string out;
    size_t at = 0;
    // The search goes on behind the word in the source path, so a language name that itself
    // contains "Language" is not replaced again. For "a/Language/b" the hit is 2, "a/" and the
    // language are appended, and the tail from 10 adds "/b".
    for (size_t hit; (hit = path.find(kWord, at)) != std::string_view::npos; at = hit + kWord.size()) {
        out.append(path.substr(at, hit - at));
        out.append(language);
    }
    out.append(path.substr(at));
    return out;
}

std::string IAppServices::DescriptPath(const std::string& iniPath)
{
    // The installation spells its file names in any case.
    const std::string above = FolderOf(FolderOf(iniPath));
    // Fewer than two folder levels: "P1/hmi.ini" gives "P1", then "".
    if (above.empty())
        return {};
    auto find = [&above] {
        CHostPath::SResult found = CHostPath::Find(above, "Descript.ini");
        // A failed search still yields a path, in the plain spelling, so a result does not prove
        // that the file exists.
        return found.Ok() ? found.path : above + "/Descript.ini";
    };
    // A description read key by key asks for the same folder's file again and again.
    if (CIniReadScope* scope = CIniReadScope::Current())
        return scope->Found("Descript.ini\n" + above, find);
    return find();
}

IAppServices& AppServices()
{
    // Built on the first call. A reference kept by a caller does not follow a later install.
    static IAppServices neutral;
    return g_installed ? *g_installed : neutral;
}

void InstallAppServices(IAppServices* services) { g_installed = services; }
