#pragma once

#include "model/PictureFunctions.h"
#include "model/UnitSaveObjects.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CUnit;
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
//   the twelve data-logging save-object exports and "FindUnit" (below)
//
// Data-logging save objects. A trend or event unit that logs data keeps a
// control block of register words in one of the panel's two save areas: the
// first area begins behind the PFW words (PFW_Number) and runs into the data
// area behind the image, the second begins behind the visible PSW words
// (PSW_Visible) and ends with the invisible ones. The compile hands out the
// places in the order of its walk: each view export is given the next free
// word of its area as the start and answers how many words its block takes;
// the compile moves that area's cursor on by as many (g_SaveWordNext,
// g_SavePswNext) and gives the companion's pick export the same start, so the
// data-store unit writes into the block its viewer reads. The blocks are
// packed one after another, never overlap and are never reused within a
// compile. Words of a block (u32 values take two words, low word first):
//   0-1  write position: where the next record goes
//   2-3  records stored
//   4-5  time of the last record, in seconds (time-stamped logs)
//   6-7  acknowledged position (extended event lists)
// so the blocks take:
//   _SetRealTrendViewSaveObject@8      4 words (a real-time trend curve)
//   _SetXYTrendViewSaveObject@8        4 words (an XY trend member)
//   _SetTimeTrendViewSaveObject@8      6 words
//   _SetHistroyTrendViewSaveObject@8   6 words
//   _SetHistroyEventViewSaveObject@8   6 words
//   _SetHistroyEventExViewSaveObject@8 8 words
// A pick export takes no words of its own; it answers whether the companion
// is a unit. The exports record nothing in the units: the compile notes the
// places it gave out (SSaveObjectPlace) and never changes the project. A
// project whose objects need more of the second area than the panel's PSW
// words is refused by the compile; the first area is checked against the data
// area by the download.
//
// "FindUnit"(unit, a, b, c, d): the first variable unit, walking the unit
// itself, then its variables list, then its sub-unit list (each depth first),
// whose object type (the area of its address) is one of a, b, c and d; null
// when there is none.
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

    // The words a save-object view export's block takes; 0 for a name that is
    // no view export.
    static int SaveObjectWords(std::string_view viewExport);
    // "FindUnit" (see above).
    static CUnit* FindUnit(CUnit& unit, int a, int b, int c, int d);
    // The save-object exports as the compile calls them.
    IUnitSaveObjects& SaveObjects() const { return m_saveObjects; }

private:
    class CSaveObjects final : public IUnitSaveObjects
    {
    public:
        std::optional<int> CallView(std::string_view exportName, CUnit& view, int start) override;
        bool CallPick(std::string_view exportName, CUnit& companion, int start) override;
        CUnit* FindUnit(CUnit& unit, int a, int b, int c, int d) override;
    };
    // Stateless: the exports keep nothing between calls.
    mutable CSaveObjects m_saveObjects;
};
