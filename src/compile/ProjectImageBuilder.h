#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the run-data builds (Windows CE download, PC run-time) need of the
// project compiler: the download image in the PC layout, the system block
// beside it and the C-code functions the compile used. The compiler installs
// `build` at start-up; until it does, the builds say so instead of sending or
// writing anything.
struct SProjectImageRequest
{
    uint32_t base = 0;
    // -1 selects the PC layout.
    int32_t maxSize = -1;
    // Non-zero compiles with the devices' download libraries (the online simulation and Windows CE).
    int withDownloadLibraries = 1;
    uint32_t blockSize = 4096;
    // The PC run-time build: network devices and the database table are compiled too.
    bool pcSimulationBuild = false;
};

struct SProjectImage
{
    std::vector<uint8_t> image;
    std::vector<uint8_t> systemBlock; // 512 bytes
    // Numbers of the C-code functions compiled into this image, in order.
    std::vector<int32_t> codeNumbers;
};

struct SProjectImageBuilder
{
    // False with the reason when the project cannot be compiled.
    std::function<bool(const SProjectImageRequest&, SProjectImage&, std::string& error)> build;

    bool Build(const SProjectImageRequest& request, SProjectImage& out, std::string& error) const
    {
        if (!build) {
            error = "The project compiler is not available in this build.";
            return false;
        }
        return build(request, out, error);
    }
};

// The one instance; tests install a fake and put it back with ResetProjectImageBuilder().
SProjectImageBuilder& ProjectImageBuilder();
void ResetProjectImageBuilder();
