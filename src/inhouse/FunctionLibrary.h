#pragma once

#include "model/PictureFunctions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QImage;
class QString;
class QWidget;
struct ComInfo;

// The function library: the in-house library of small services that the
// shell and the plug-ins call by export name. This program carries it built
// in; the library file a setting names selects it, so a missing or
// mistyped library is found and reported like a library that cannot be
// loaded. Exports carried here:
//   "_GetVexaLanguage@4"  the interface language
//   "_OnComInfoSet@8"     the port settings dialog (supplied by the user
//                         interface at start-up, since it is a dialog)
//   "_LoadJPG@8"          a JPEG file as a picture (CFuncPicture)
//   "_LoadDib@20"         a BMP file as a DIB of its own depth (CFuncPicture)
//   "_GetMaxRect@12"      a picture's proportions fitted into an area
//   "_TransformPixel@16"  a colour replaced by the nearest colour of a palette
//   "_LoadKeyComboBox@8"  the key names a panel model offers
//   "_LoadAllKeyCode@4"   the names of all panel keys in key-code order
class CFunctionLibrary : public IPictureFunctions
{
public:
    using ComInfoDialog = std::function<int(ComInfo& info, QWidget* parent)>;

    // The library file start-up loads unless SoftWare.ini [Library]
    // "Function" names another.
    static constexpr const char* kDefaultFile = "VexaFunc.dll";

    // The built-in library whose name is the base name of `file` (folder
    // and extension dropped, letter case ignored); null and a message a user
    // can act on when there is none.
    static std::unique_ptr<CFunctionLibrary> Load(const std::string& file, std::string* error = nullptr);
    // The library file named by the installation's SoftWare.ini.
    static std::string ConfiguredFile();

    bool HasExport(std::string_view name) const override;

    // "_GetVexaLanguage@4": the interface language from the user's option
    // file ([software] "Language"), "English" when it names none. The name
    // becomes a folder below the program folder, so a name that is not a
    // plain folder name (separators, "..", control characters) gives
    // "English" too.
    std::string GetVexaLanguage() const;

    // "_OnComInfoSet@8": lets the user edit the port settings in place;
    // non-zero when confirmed. 0 without the dialog.
    int OnComInfoSet(ComInfo& info, QWidget* parent) const;

    // "_LoadJPG@8": decodes a JPEG file into a 32-bit picture.
    bool LoadJPG(const QString& path, QImage* picture) const override;
    // "_LoadDib@20": a BMP file as a DIB header (with colour table) and bits.
    bool LoadDib(const QString& path, std::vector<uint8_t>* header, std::vector<uint8_t>* bits,
                 QString* error = nullptr) const override;
    // "_GetMaxRect@12": the largest area centred in `area` with the
    // proportions of a width x height picture (CFuncPicture::GetMaxRect).
    QRect GetMaxRect(const QRect& area, int width, int height) const override;
    // "_TransformPixel@16": the three channels replaced by the nearest colour
    // of the palette (COLORREF entries); nothing for an empty palette.
    void TransformPixel(uint8_t* red, uint8_t* green, uint8_t* blue, const std::vector<uint32_t>& palette) const override;

    // "_LoadKeyComboBox@8": appends the names of the keys of the panel model
    // whose hmi.ini is `panelIni`: [Keys] "Keys", a comma-separated list,
    // from the model's hmi.ini or its series' Descript.ini. False without a
    // panel.
    bool LoadKeyComboBox(const std::string& panelIni, std::vector<std::string>& names) const;
    // "_LoadAllKeyCode@4": appends the names of all keys in key-code order
    // (a key's code is its position) from the installation's
    // "Panel\KeyCode.ini", [KeyCode] "Count" and "Key0", "Key1", ... False
    // when the count is negative or beyond 255 codes.
    bool LoadAllKeyCode(std::vector<std::string>& names) const;
    static constexpr const char* kKeyCodeFile = "Panel/KeyCode.ini";
    static constexpr int kMaxKeyCodes = 255;

    // The port settings dialog (null: the export is missing).
    static void SetComInfoDialog(ComInfoDialog dialog);

    // The library in use by the running program (not owned; null: none);
    // it is the model's picture functions too.
    static const CFunctionLibrary* Current();
    // Also serves the key page's key names (KeyNameSource) from the library
    // in use; none when null.
    static const CFunctionLibrary* SetCurrent(const CFunctionLibrary* library);

    static bool IsPlainFolderName(std::string_view name);
};
