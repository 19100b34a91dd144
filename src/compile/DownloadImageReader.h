#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a download image back (DownloadImage.h for its header): the header
// words and the screen and window sections of the node tree as the project
// compiler lays them out (root record: screens table, windows table, then
// fonts, pictures and device rules). A screen entry carries its number, a
// window entry its number, size and display byte; each body is the compiled
// screen (colour, u16 unit count, the unit entries, the poll tables). Every
// address and count is checked against the image: a damaged image is
// refused with the reason, never read outside its bytes.
class CDownloadImageReader
{
public:
    struct SScreen
    {
        uint16_t number = 0;
        // Windows only.
        uint16_t width = 0;
        uint16_t height = 0;
        uint8_t display = 0;
        std::vector<uint8_t> body;
    };

    // `base` is the address the image was laid out for (0 in the PC layout).
    bool Read(const std::vector<uint8_t>& image, uint32_t base, bool pcLayout, std::string* error = nullptr);

    uint32_t sourceFlags = 0; // panel layout only
    uint32_t dataAreaWord = 0;
    uint32_t featureWord = 0;
    std::vector<SScreen> screens;
    std::vector<SScreen> windows;

    const SScreen* Screen(uint16_t number) const;
    const SScreen* Window(uint16_t number) const;
};
