#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

#include <string>

// The pictures of the toolbar buttons. A button whose command has a picture
// in the installation ("Icons/<command id>.svg" in the program folder) shows
// it, rendered by Qt's SVG renderer; otherwise the common commands and
// drawing tools have pictures drawn here by name, in the same colours and
// line widths as the installation's; any other name is drawn as its letters
// on a small tile. Disabled buttons take Qt's disabled form of the picture.
// The pictures are made when an icon is first shown; at the toolbar's size
// an installation picture comes from the installation's rendered pictures
// (kPictureCacheName) while its file is unchanged.
class CToolIcons
{
public:
    static QIcon Icon(const std::string& name, unsigned commandId = 0);
    // The icon made at once, from the picture file `file` (host path; empty:
    // the picture drawn by name); with `onlySize`, only the picture of that
    // size (which is what the whole icon gives at that size).
    static QIcon Render(const std::string& name, const std::string& file, int onlySize = 0);
    static bool HasPicture(const std::string& name);
    // The installation's picture file of a command (host path), empty when
    // there is none.
    static std::string PictureFile(unsigned commandId);

    // The installation's pictures rendered at the toolbar's size, in this
    // file of the Icons folder: a picture whose SVG file holds the bytes it
    // was rendered from is taken from it instead of being rendered again.
    static constexpr const char* kPictureCacheName = "pictures.cache";
    // Renders every SVG file of `iconsDir` into its picture file; false with
    // a reason when a file is no picture or the file cannot be written.
    static bool WritePictureCache(const std::string& iconsDir, int* written = nullptr, std::string* error = nullptr);
    // The picture the picture file `cacheFile` holds for an SVG file of
    // these bytes; null when it holds none or is damaged.
    static QImage CachedPicture(const std::string& cacheFile, const QByteArray& svg);
};
