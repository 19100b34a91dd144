#pragma once

#include <functional>
#include <memory>
#include <string>

#include "compile/DownloadProject.h"
#include "compile/DownloadSetup.h"

class CProject;

// A project as the transfers see it. Made on the user-interface thread when
// a download starts, it takes a snapshot of the open project
// (CProjectSnapshot) and compiles only that: the download worker never reads
// the open project, so an autosave or an edit meanwhile cannot meet the
// compile. The snapshot's compile takes its units (one compile per snapshot;
// a download that packs the project source copies them as before). The PC
// run-time build compiles the open project itself on the user-interface
// thread when it is given that project. The image and its system block come from
// CDownloadImageBuilder, the macro image from the macro build tool's builder.
class CProjectDownload final : public IDownloadProject
{
public:
    using MacroBuilder = std::function<bool(const PanelMacroLayout&, std::vector<uint8_t>&, std::string&)>;

    // A snapshot of the open project.
    CProjectDownload();
    // `project` itself, which must outlive this object and stay unchanged
    // while it compiles.
    explicit CProjectDownload(CProject& project);
    ~CProjectDownload() override;

    // The download's view of the open project: panel, devices, language,
    // register ranges and PSW sizes.
    static SDownloadSetup MakeSetup();

    SDownloadImageResult BuildDownloadImage(const SDownloadImageRequest& request) override;
    std::vector<uint8_t> BuildSystemBlock() override;
    bool HasMacroCode() override { return m_hasMacroCode; }
    bool BuildMacroImage(const PanelMacroLayout& layout, std::vector<uint8_t>& image, std::string& error) override;
    // The snapshot's file image hashed as it was taken; none for a project
    // compiled as it is, or one that could not be copied.
    std::optional<uint64_t> ProjectDigest() override { return m_projectDigest; }

    // The macro builder every new download starts with; unset: the program's
    // own macro build.
    static MacroBuilder& DefaultMacroBuilder();

    // The build of the project's macro code, which the macro layer above
    // the compiler makes (installed at start-up, InstallCoreServices) when
    // no builder above is set; it builds the current project's macros. Unset:
    // a build reports the macro build tool missing.
    struct SProjectMacros
    {
        MacroBuilder build;
    };
    static SProjectMacros& ProjectMacros();

private:
    // Whether a project has macro code (common code or functions).
    static bool ProjectHasMacroCode(CProject& project);

    std::unique_ptr<CProject> m_snapshot;
    CProject* m_project = nullptr;
    // Why there is no snapshot.
    std::string m_snapshotError;
    // A compile took the snapshot's units; it cannot be compiled again.
    bool m_snapshotTaken = false;
    MacroBuilder m_macro;
    bool m_hasMacroCode = false;
    std::optional<uint64_t> m_projectDigest;
    // The block the compile made beside the image, when it made one.
    std::vector<uint8_t> m_compiledSystemBlock;
};
