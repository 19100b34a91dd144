#pragma once

#include "model/Dib.h"
#include "model/PictureUnit.h"
#include "model/UnitFieldTable.h"
#include "model/UnitPaletteColors.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

class CPanelColorQuantizer;

// The bitmap picture: a DIB of the file's own depth (BMP through the function
// library, JPEG as a picture of the screen's depth), shown stretched over the
// unit's rectangle or tiled from its top-left corner, optionally transparent
// through a 1-bit mask at the DIB's size. The picture rendered at the unit's
// size in the panel's colours (m_bmpCache) is what the editor draws and what
// the compile sends to the panel as a pooled picture. Colour items 0-3 expose
// the first colour-table entries of a palette picture as properties 4-7.
//
// The mask: rows of ((width + 15) / 16) * 2 bytes, top row first, the
// leftmost pixel in the most significant bit, bit 1 = transparent.
class CUnitMap : public CUnitFields<CUnitMap, CUnit>, public IPictureUnit, public CUnitPaletteColors
{
public:
    static constexpr uint32_t kTypeKey = 32837;
    static constexpr uint8_t kDownloadTypeCode = 0x0D;
    static constexpr int kTypeNameId = 147;
    static constexpr int kItemNameId = 130;
    static constexpr uint16_t kVersion = 3;
    static constexpr uint16_t kMarker = 0xF1A3;
    static constexpr int kItems = 4;
    // The HMI marks: one text per cell of 40 x 25 pixels.
    static constexpr int kMarkCellWidth = 40, kMarkCellHeight = 25;
    static constexpr const char* kFileFilter = "picture file (*.bmp *.jpg)";
    static constexpr const char* kJpegError = "JPG File Data Format Error !";

    CUnitMap() = default;
    ~CUnitMap() override = default;

    const char* GetRuntimeClass() const override { return "CUnitMap"; }
    // The base record, then version 3, the marker, header size and header,
    // bits size and bits, fill mode, transparent flag, transparency binding,
    // mask flag and mask. The rendered picture is never part of a record.
    bool SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const override;
    // 0x0D, the dynamic flag (x or y bound), the common part, x and y (each
    // with its binding in a dynamic record), the u16 picture index.
    void WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx) override;
    // Versions 1-3; a header, bits or mask that does not describe a picture
    // fails the load.
    bool LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx) override;
    // What the reader does beyond the record: the picture is rendered anew.
    void FinishCopy() override;
    // The geometry (x, y and height folded, the width not), then the four
    // colour items.
    static CUnitFieldTable<CUnitMap> Fields();
    uint32_t GetTypeKey() const override { return kTypeKey; }
    std::string GetTypeName() const override;
    bool ShowPropertyDialog(CWnd* parent) override;
    int GetCursorAt(int x, int y) override;
    // Creation (mode 1) asks for the picture file: Cancel or a file that
    // cannot be read deletes the unit (mode -1). A resize renders again.
    void EndTrack(CWnd* view, int x, int y, int* trackMode) override;
    void Draw(CDC* dc, bool flag) override;
    bool AdaptToPanelColors() override;

    // The mask by the top-left-pixel rule; the unit becomes transparent.
    void BuildMask();
    // Writes colour items 0 .. min(2^bits, 4) - 1 into the colour table of a
    // palette picture and renders again; nothing for deeper pictures.
    void ApplyPaletteColors() override;
    // Replaces the DIB by copies (the mask stays) and renders again.
    void SetDib(std::vector<uint8_t> header, std::vector<uint8_t> bits);
    // Renders m_bmpCache at the unit's size in the panel's colours; false
    // (the cache as it was) without a DIB that makes a picture.
    bool RebuildBitmap();
    // Loads a ".bmp" or ".jpg" file (letter case ignored) into the DIB; the
    // colour items of a palette picture follow its colour table. Does not
    // render. False and, unless empty, a message for the user otherwise
    // (the JPEG reader's own message is shown here already).
    bool LoadPictureFile(const QString& path, QString* error = nullptr);
    // The HMI marks over the unit-size rectangle at (x, y).
    void DrawWatermark(CDC* dc, int x, int y) const;

    // IPictureUnit: a rendered picture handed over by the group conversion.
    void TakePicture(const QRect& rect, std::vector<uint8_t> header, std::vector<uint8_t> bits,
                     std::vector<uint8_t> mask) override;

    // ---- queries of the page and the tests ---------------------------------------------
    bool HasDib() const { return !m_pHeader.empty() && !m_pBits.empty(); }
    // The header's fields; false without a DIB.
    bool DibInfo(Dib::SInfo* info) const;
    // The picture at the unit's size in the panel's colours, rendered with
    // `quantizer` (null: the application's); the transparency is not applied.
    QImage RenderPicture(const CPanelColorQuantizer* quantizer) const;
    // The mask as a picture of the DIB's size: white where transparent.
    QImage MaskImage() const;
    // A copy of the rendered picture with the HMI marks (the page's preview).
    QImage PreviewImage();

    // The DIB: header (its size is the header size of the record) and bits.
    int32_t m_bTile = 0;
    std::vector<uint8_t> m_pHeader;
    std::vector<uint8_t> m_pBits;
    std::vector<uint8_t> m_pMask; // empty: no mask
    CUnitBinding m_bindTransparent;
    int32_t m_bTransparent = 0;
    // Colour items 0-3 (the fifth slot is unused: the field table's arrays
    // hold five).
    std::array<uint32_t, 5> m_crItem{};
    std::array<CUnitBinding, 5> m_bindItem{};
    // The rendered picture of the editor; empty until first drawn after a
    // load (a compile renders its own copy and never touches it).
    QImage m_bmpCache;

    // The colour items of a palette picture from its colour table.
    void TakeItemsFromTable();

private:
    // The cache is rendered on first use after a load or a copy.
    bool m_bCacheStale = false;
};
