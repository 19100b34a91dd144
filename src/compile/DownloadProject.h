#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compile/PanelMemoryLayout.h"

// What the panel download asks of the open project: the compiled image laid
// out for the panel's memory, the system parameter block, and the macro
// image built for the panel's macro memory. The application implements it
// over the project model and the compiler; tests implement it with fixed
// bytes. Every call runs on the download worker thread while the modal
// download dialog keeps the user from editing.
class IDownloadProject
{
public:
    // Where and how the image is laid out.
    struct ImageRequest
    {
        uint32_t imageBase = 0;  // the panel's image base address
        uint32_t maxSize = 0;    // the panel's image area size
        uint32_t flashBlock = 0; // image + system block fill whole flash blocks
        bool withDownloadLibraries = true;
        bool includeSource = false; // add the project source that an upload brings back
    };
    // The compiled image and the register counters its save objects used.
    struct CompiledImage
    {
        std::vector<uint8_t> bytes;
        // The first register word after those given to data-logging save objects.
        uint32_t saveWordNext = 0;
        // The first PSW word after those given to data-logging save objects.
        uint32_t savePswNext = 0;
    };

    virtual ~IDownloadProject() = default;

    // Compiles the project into the download image; false with a text the
    // user can read when it cannot be compiled.
    virtual bool BuildDownloadImage(const ImageRequest& request, CompiledImage& image, std::string& error) = 0;
    // The 512-byte system parameter block.
    virtual std::vector<uint8_t> BuildSystemBlock() = 0;
    // Whether the project has macro code at all (common code or functions).
    virtual bool HasMacroCode() = 0;
    // Builds the macro image for the panel's macro memory; false with the
    // build tool's error text. An empty image means there is nothing to send.
    virtual bool BuildMacroImage(const PanelMacroLayout& layout, std::vector<uint8_t>& image, std::string& error) = 0;
};
