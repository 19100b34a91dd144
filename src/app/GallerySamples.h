#pragma once

#include <QImage>

#include <memory>
#include <string>
#include <vector>

class CUnit;

// The small gallery the installation ships (its "Gallery" folder): a few
// units built from the program's own classes and written as unit template
// files through the program's own writer, and a few pictures written as BMP
// files from the DIBs the picture unit reads. tools/mkinstall runs Write on
// the installation folder.
namespace GallerySamples {

struct SUnitSample
{
    const char* name; // the file name without ".dvt"
    std::unique_ptr<CUnit> unit;
};
struct SPictureSample
{
    const char* name; // the file name without ".bmp"
    QImage image;
};

std::vector<SUnitSample> Units();
std::vector<SPictureSample> Pictures();

// A BMP file of the picture: the file header, then the 24-bit DIB.
std::vector<uint8_t> BmpFile(const QImage& image);

// Writes the samples into <root>/Gallery (host path).
bool Write(const std::string& root, std::string* error = nullptr);

} // namespace GallerySamples
