#pragma once

#include <functional>

#include "compile/DownloadProject.h"
#include "compile/DownloadSetup.h"

// The open project as the panel download sees it. The setup is taken from
// the program-wide project state when the download starts (on the
// user-interface thread). The image comes from the installed image builder,
// else from the project compiler of the run-data builds
// (ProjectImageBuilder) in the panel layout; the system block from its
// builder, else from that compile, else from the project's memory sizes;
// the macro image from the macro build tool's builder.
class CProjectDownload final : public IDownloadProject
{
public:
    using ImageBuilder = std::function<bool(const ImageRequest&, CompiledImage&, std::string&)>;
    using SystemBlockBuilder = std::function<std::vector<uint8_t>()>;
    using MacroBuilder = std::function<bool(const PanelMacroLayout&, std::vector<uint8_t>&, std::string&)>;

    CProjectDownload();

    // The download's view of the open project: panel, devices, language,
    // register ranges and PSW sizes.
    static SDownloadSetup MakeSetup();

    bool BuildDownloadImage(const ImageRequest& request, CompiledImage& image, std::string& error) override;
    std::vector<uint8_t> BuildSystemBlock() override;
    bool HasMacroCode() override { return m_hasMacroCode; }
    bool BuildMacroImage(const PanelMacroLayout& layout, std::vector<uint8_t>& image, std::string& error) override;

    // The builders every new download starts with; unset ones report that
    // the part is missing from this program.
    static ImageBuilder& DefaultImageBuilder();
    static SystemBlockBuilder& DefaultSystemBlockBuilder();
    static MacroBuilder& DefaultMacroBuilder();

    // The project's macro code, which the macro model above the compiler
    // answers (installed at start-up, InstallCoreServices): whether there is
    // any, and its build when no builder above is set. Unset: no macro code,
    // and a build reports the macro build tool missing.
    struct SProjectMacros
    {
        std::function<bool()> hasMacroCode;
        MacroBuilder build;
    };
    static SProjectMacros& ProjectMacros();

private:
    ImageBuilder m_image;
    SystemBlockBuilder m_systemBlock;
    MacroBuilder m_macro;
    bool m_hasMacroCode = false;
    // The block the compile made beside the image, when it made one.
    std::vector<uint8_t> m_compiledSystemBlock;
};
