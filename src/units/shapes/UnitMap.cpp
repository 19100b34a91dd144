/*
 * Holds a picture as a DIB (header, bits, optional 1-bit mask) and renders it at the unit's size
 * in the panel's colours. Record loading, file loading, SetDib and TakePicture supply the DIB;
 * RenderPicture stretches or tiles it and reduces its colours. RebuildBitmap keeps that result in
 * m_bmpCache for Draw and PreviewImage, while WriteDownloadRecord renders its own copy with the
 * compile's quantizer. Where a new DIB is stored without rendering, m_bCacheStale is set and the
 * next Draw or PreviewImage renders. The mask stays at the DIB's size and is stretched when it is
 * used.
 */
#include "units/shapes/UnitMap.h"

#include "model/AppServices.h"
#include "model/JpegPicture.h"
#include "model/PanelColorQuantizer.h"
#include "model/PanelPixelData.h"
#include "model/PictureFunctions.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitLoadContext.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/FileDialogService.h"
#include "platform/MessageService.h"
#include "platform/PanelTextFont.h"
#include "platform/PropertySheetService.h"
#include "units/shapes/ShapeSheet.h"

#include <QFileInfo>
#include <QFont>
#include <QObject>
#include <QPainter>

#include <algorithm>

namespace {

using MapUnit = CUnitMap;
// Two tables joined into one: the geometry first, then the colour items. Each colour row addresses
// one slot of two parallel arrays, so property 4 + i belongs to item i: property 6 uses
// m_crItem[2] and m_bindItem[2].
constexpr auto kMapFields = JoinFields(
    std::array<SUnitField<MapUnit>, 4>{{
        {0, 111, 1, &MapUnit::m_x, &MapUnit::m_bindX, EFieldValue::Raw, EFieldFold::Int},
        {1, 112, 1, &MapUnit::m_y, &MapUnit::m_bindY, EFieldValue::Raw, EFieldFold::Int},
        {2, 132, 1, &MapUnit::m_height, &MapUnit::m_bindHeight, EFieldValue::Raw, EFieldFold::Int},
        // The width binding stays a live binding on the panel.
        {3, 133, 1, &MapUnit::m_width, &MapUnit::m_bindWidth, EFieldValue::Raw, EFieldFold::None},
    }},
    std::array<SUnitField<MapUnit>, 4>{{
        {4, SUnitFieldName(MapUnit::kItemNameId, 0), 1, {&MapUnit::m_crItem, 0}, {&MapUnit::m_bindItem, 0},
            EFieldValue::Color},
        {5, SUnitFieldName(MapUnit::kItemNameId, 1), 1, {&MapUnit::m_crItem, 1}, {&MapUnit::m_bindItem, 1},
            EFieldValue::Color},
        {6, SUnitFieldName(MapUnit::kItemNameId, 2), 1, {&MapUnit::m_crItem, 2}, {&MapUnit::m_bindItem, 2},
            EFieldValue::Color},
        {7, SUnitFieldName(MapUnit::kItemNameId, 3), 1, {&MapUnit::m_crItem, 3}, {&MapUnit::m_bindItem, 3},
            EFieldValue::Color},
    }});

// A DIB header holds at most the 40 bytes, three channel masks and 256
// colours.
constexpr uint32_t kMaxHeaderSize = Dib::kHeaderSize + 12 + 256 * 4;

// An empty text is a valid result: it means the call failed but the user has already seen a
// message, and EndTrack then shows no second one.
void FailMapPicture(QString* error, const QString& why)
{
    // Callers that want no message pass null.
    if (error)
        *error = why;
}

} // namespace

CUnitFieldTable<CUnitMap> CUnitMap::Fields() { return kMapFields; }

std::string CUnitMap::GetTypeName() const { return UnitServices().LoadString(kTypeNameId); }

bool CUnitMap::DibInfo(Dib::SInfo* info) const
{
    // HasDib comes first so that Check is not run on empty data. On false, callers must not use
    // the fields of info.
    return HasDib() && Dib::Check(m_pHeader, m_pBits.size(), info);
}

// ---- records ----------------------------------------------------------------------------

bool CUnitMap::SaveToBuffer(CByteWriter& w, CUnitSaveContext& ctx) const
{
    // The base part goes first because LoadFromBuffer reads it first.
    if (!CUnit::SaveToBuffer(w, ctx))
        return false;
    // What the reader would refuse is not written: a file that saves opens.
    Dib::SInfo info;
    // A unit without a DIB passes here and is written with two zero sizes, which the reader
    // accepts as "no picture".
    if (HasDib() && !Dib::Check(m_pHeader, m_pBits.size(), &info)) {
        ctx.Fail("The picture's data is damaged and cannot be saved.");
        return false;
    }
    w.U16(kVersion);
    // The rendered picture belongs to this program run; records carry only
    // the DIB, so a copy made during a compile saves like any other.
    w.U16(kMarker);
    // Sizes come before their data so that the reader can compare them with the remaining bytes
    // before it takes the run.
    w.U32(uint32_t(m_pHeader.size()));
    w.Bytes(m_pHeader.data(), m_pHeader.size());
    w.U32(uint32_t(m_pBits.size()));
    w.Bytes(m_pBits.data(), m_pBits.size());
    w.U8(uint8_t(m_bTile));
    w.U8(uint8_t(m_bTransparent));
    WriteBinding(w, m_bindTransparent, ctx);
    // HasDib must stay on the left: info is filled only when there is a DIB. A mask whose size
    // does not fit the picture is left out, since the record carries no mask length and the reader
    // works it out from the DIB.
    const bool mask = HasDib() && m_pMask.size() == Dib::MaskSize(info.width, info.height);
    w.U8(mask ? 1 : 0);
    if (mask)
        w.Bytes(m_pMask.data(), m_pMask.size());
    return ctx.Ok();
}

void CUnitMap::FinishCopy()
{
    // The copy ends in the same state as a freshly loaded unit: no rendered picture, and a stale
    // mark if there is something to render.
    m_bmpCache = QImage();
    m_bCacheStale = HasDib();
}

bool CUnitMap::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    if (!CUnit::LoadFromBuffer(r, ctx))
        return false;
    const uint16_t version = r.U16();
    if (!r.Ok())
        return false;
    // Refused before anything else is read, because the layout of the following fields depends on
    // the version.
    if (version < 1 || version > kVersion) {
        r.Fail("picture record of unknown version " + std::to_string(version));
        return false;
    }
    // Version 3 added these two bytes. They are read to keep the position right, and their value
    // is not compared.
    if (version >= 3)
        r.U16(); // the marker
    const uint32_t headerSize = r.U32();
    if (!r.Ok())
        return false;
    // Zero stands for no picture. Otherwise the size must lie between the fixed header and the
    // largest header with masks and colours, 40 + 12 + 1024 = 1076 bytes.
    if (headerSize != 0 && (headerSize < Dib::kHeaderSize || headerSize > kMaxHeaderSize)) {
        r.Fail("picture header of " + std::to_string(headerSize) + " bytes");
        return false;
    }
    // Checked before the run is taken, so that a wrong size in a damaged record ends in this
    // message.
    if (!r.CanHold(headerSize, 1)) {
        r.Fail("the picture header is cut short");
        return false;
    }
    std::vector<uint8_t> header = r.ByteRun(headerSize);
    const uint32_t bitsSize = r.U32();
    if (!r.Ok())
        return false;
    if (!r.CanHold(bitsSize, 1)) {
        r.Fail("the picture bits are cut short");
        return false;
    }
    std::vector<uint8_t> bits = r.ByteRun(bitsSize);
    Dib::SInfo info;
    // Both parts empty is a unit without a picture and skips the check. If just one part is there,
    // the record fails or has to pass Dib::Check, which also fills info for the mask sizes below.
    if (!header.empty() || !bits.empty()) {
        QString why;
        if (header.empty() || !Dib::Check(header, bits.size(), &info, &why)) {
            r.Fail("damaged picture: " + (header.empty() ? std::string("bits without a header") : why.toStdString()));
            return false;
        }
    }
    // The members change only after the DIB has passed its check.
    m_pHeader = std::move(header);
    m_pBits = std::move(bits);
    // This class writes no colour items into its record, so they are taken back from the colour
    // table. It reads m_pHeader and m_pBits and therefore has to follow the two moves.
    TakeItemsFromTable();
    // Version 1 has no fill mode byte; its pictures load as stretched.
    m_bTile = version >= 2 ? r.U8() : 0;
    m_bTransparent = r.U8();
    uint32_t transparentColour = 0;
    if (version == 1)
        transparentColour = r.U32();
    if (!ReadBinding(r, m_bindTransparent, ctx))
        return false;
    // Without this a unit that is loaded a second time could keep the mask of its earlier picture.
    m_pMask.clear();
    if (version == 1) {
        // A second binding of the first version is read past; nothing of it
        // is kept.
        if (!SkipBinding(r))
            return false;
        // The mask is needed if the flag is set now or if a binding can switch transparency at run
        // time.
        if (HasDib() && (m_bTransparent || m_bindTransparent.IsBound())) {
            // The mask from the stored colour: every pixel of exactly that
            // colour is transparent.
            const QImage image = Dib::ToImage(m_pHeader, m_pBits);
            const size_t row = Dib::MaskRowBytes(info.width);
            m_pMask.assign(Dib::MaskSize(info.width, info.height), 0);
            // The stored colour has red in its lowest byte, so 0x0000FF is pure red. The
            // comparison below masks with 0xFFFFFF to leave the alpha byte out.
            const QRgb key = qRgb(int(transparentColour & 0xFF), int((transparentColour >> 8) & 0xFF),
                                  int((transparentColour >> 16) & 0xFF));
            // Eight pixels share a byte, the leftmost in the highest bit: x = 10 goes to byte 1 of
            // its row, bit 0x80 >> 2 = 0x20.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if ((image.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF))
                        m_pMask[size_t(y) * row + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
    } else {
        const uint8_t hasMask = r.U8();
        if (!r.Ok())
            return false;
        if (hasMask) {
            // Without a DIB info was never filled, so no mask size could be worked out from it.
            if (!HasDib()) {
                r.Fail("damaged picture: a mask without a picture");
                return false;
            }
            // The length follows from the picture's size. A 20 pixel wide picture has rows of ((20
            // + 15) / 16) * 2 = 4 bytes.
            const size_t size = Dib::MaskSize(info.width, info.height);
            if (!r.CanHold(size, 1)) {
                r.Fail("the picture mask is cut short");
                return false;
            }
            m_pMask = r.ByteRun(size);
        }
    }
    // Rendered when first drawn: a copy made on a compile's worker thread
    // never renders with the application's colour reduction.
    m_bmpCache = QImage();
    m_bCacheStale = HasDib();
    // Also catches a read that failed after the last explicit check.
    return r.Ok();
}

// ---- download record ------------------------------------------------------------------------

void CUnitMap::WriteDownloadRecord(CByteWriter& w, CUnitDownloadContext& ctx)
{
    // Set before the head and the values are written, because BoundValue takes the flag for both
    // coordinates.
    m_dynamic = CUnitDownloadContext::DynamicFlag({&m_bindX, &m_bindY});
    WriteDownloadHead(w, ctx, kDownloadTypeCode);
    ctx.BoundValue(w, m_x, m_bindX, m_dynamic);
    ctx.BoundValue(w, m_y, m_bindY, m_dynamic);
    // A sizing pass must write as many bytes as the real one, so it puts a 16-bit zero where the
    // index will go and leaves before any rendering.
    if (ctx.IsSizing()) {
        // The pool is filled once, by the real write; the index has its size.
        w.U16(0);
        return;
    }
    // The same lower limit of one pixel as in RenderPicture, so the picture and the sizes handed
    // to the conversion agree.
    const int width = std::max(1, m_width), height = std::max(1, m_height);
    const PanelFormat& panel = ctx.Panel();
    // Rendered afresh in the compile's own colours: the compile may run on
    // the download worker and never touches the editor's picture.
    QImage picture = RenderPicture(&ctx.Compile().quantizer);
    // There is no DIB, or none that can be rendered. A black picture of the unit's size takes its
    // place, so the record still refers to a pooled picture.
    if (picture.isNull()) {
        picture = QImage(width, height, QImage::Format_RGB32);
        picture.fill(Qt::black);
    }
    // The marks are drawn before the conversion and so become part of the pixels that are sent.
    if (ctx.Compile().g_PcSimulationBuild) {
        CDC dc(&picture);
        DrawWatermark(&dc, 0, 0);
    }
    const std::vector<uint8_t> pixels = ConvertImageToPanel(picture, width, height, panel);
    std::vector<uint8_t> maskRecord;
    // A transparent record without a mask is sent opaque.
    if ((m_bTransparent || m_bindTransparent.IsBound()) && !m_pMask.empty()) {
        // Null if the mask does not fit the DIB's size; maskRecord then stays empty and the
        // picture goes out opaque. Otherwise transparent pixels are white, which is the key colour
        // given to MakeColorMask, and the fast scaling blends no grey values between black and
        // white.
        const QImage mask = MaskImage();
        if (!mask.isNull()) {
            // Stretched over the whole unit, in tile mode too.
            const QImage stretched = mask.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            maskRecord = MakeColorMask(0xFFFFFF, stretched, width, height, panel);
        }
    }
    const int index = ctx.Compile().g_PicturePool.AddImage(width, height, pixels, maskRecord);
    w.U16(uint16_t(std::max(index, 0)));
}

// ---- the picture ------------------------------------------------------------------------------

void CUnitMap::TakeItemsFromTable()
{
    // Pictures deeper than 8 bits have no palette to read; the items keep their values.
    Dib::SInfo info;
    if (!DibInfo(&info) || info.bitCount > 8)
        return;
    // A table with two colours fills items 0 and 1 and leaves items 2 and 3 as they were.
    const int n = std::min<int>(kItems, int(info.colours));
    for (int i = 0; i < n; ++i) {
        // A table entry is stored as blue, green, red and a spare byte, while an item has red
        // lowest. The bytes 10 20 30 (hex) become the item 0x102030, whose low byte 0x30 is the
        // red.
        const uint8_t* e = m_pHeader.data() + info.TableOffset() + size_t(i) * 4;
        m_crItem[size_t(i)] = uint32_t(e[2]) | uint32_t(e[1]) << 8 | uint32_t(e[0]) << 16;
    }
}

QImage CUnitMap::RenderPicture(const CPanelColorQuantizer* quantizer) const
{
    // Gives a null image for a unit without a picture; callers test for that instead of asking
    // HasDib first.
    const QImage source = Dib::ToImage(m_pHeader, m_pBits);
    if (source.isNull())
        return {};
    const int width = std::max(1, m_width), height = std::max(1, m_height);
    QImage out(width, height, QImage::Format_RGB32);
    if (out.isNull())
        return {};
    // A new QImage has undefined pixels, so it is filled before painting.
    out.fill(Qt::black);
    {
        // The inner block ends the painter before the colour reduction below works on the same
        // image.
        QPainter p(&out);
        // Smoothing would blend neighbouring pixels into colours that the source does not have.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (m_bTile) {
            // Tiles at their own size from the top-left corner; the last
            // column and row are cut by the picture's edges.
            const int nx = (width - 1 + source.width()) / source.width();
            const int ny = (height - 1 + source.height()) / source.height();
            for (int row = 0; row < ny; ++row)
                for (int col = 0; col < nx; ++col)
                    p.drawImage(col * source.width(), row * source.height(), source);
        } else {
            p.drawImage(QRect(0, 0, width, height), source);
        }
    }
    // The compile passes its own quantizer because it may run on a worker thread; editor calls
    // pass null and use the application's.
    if (quantizer)
        quantizer->ConvertBitmapToPanelColors(out);
    else
        AppServices().ConvertBitmapToPanelColors(out);
    return out;
}

bool CUnitMap::RebuildBitmap()
{
    // Rendered into a local first: if there is no picture to make, neither the cache nor the stale
    // mark changes.
    QImage picture = RenderPicture(nullptr);
    if (picture.isNull())
        return false;
    m_bmpCache = std::move(picture);
    m_bCacheStale = false;
    return true;
}

QImage CUnitMap::MaskImage() const
{
    Dib::SInfo info;
    // SetDib keeps the old mask, which may not fit the new picture. Such a mask gives a null
    // image, and callers then treat the picture as opaque.
    if (!DibInfo(&info) || m_pMask.size() != Dib::MaskSize(info.width, info.height))
        return {};
    QImage image(info.width, info.Rows(), QImage::Format_RGB32);
    const size_t row = Dib::MaskRowBytes(info.width);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The same bit order as in BuildMask: x = 10 tests bit 0x20 of byte 1 in the row.
            const bool transparent = m_pMask[size_t(y) * row + size_t(x / 8)] & (0x80 >> (x % 8));
            line[x] = transparent ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
    return image;
}

void CUnitMap::BuildMask()
{
    Dib::SInfo info;
    if (!DibInfo(&info))
        return;
    const QImage image = Dib::ToImage(m_pHeader, m_pBits);
    if (image.isNull())
        return;
    // The top-left pixel sets the transparent colour, so at least that pixel ends up transparent.
    const QRgb key = image.pixel(0, 0) & 0xFFFFFF;
    const size_t row = Dib::MaskRowBytes(info.width);
    // Starts from an all-opaque mask, so nothing of an earlier mask remains.
    m_pMask.assign(Dib::MaskSize(info.width, info.height), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == key)
                m_pMask[size_t(y) * row + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    // Draw looks at the mask only when this flag is set. The cached picture needs no new
    // rendering, as the mask is applied while drawing.
    m_bTransparent = 1;
}

void CUnitMap::ApplyPaletteColors()
{
    Dib::SInfo info;
    if (!DibInfo(&info) || info.bitCount > 8)
        return;
    // The smallest of three limits, so that nothing is written past the colour table: a 1-bit
    // picture has 1 << 1 = 2 colours and takes items 0 and 1, an 8-bit one with a full table takes
    // four.
    const int n = std::min<int>({kItems, 1 << info.bitCount, int(info.colours)});
    for (int i = 0; i < n; ++i) {
        uint8_t* e = m_pHeader.data() + info.TableOffset() + size_t(i) * 4;
        const uint32_t c = m_crItem[size_t(i)];
        // The reverse of TakeItemsFromTable; the fourth byte of the entry is left alone.
        e[0] = uint8_t(c >> 16); // blue
        e[1] = uint8_t(c >> 8);  // green
        e[2] = uint8_t(c);       // red
    }
    // The bits hold indexes into the table, so the new colours show once the picture is rendered
    // again.
    RebuildBitmap();
}

void CUnitMap::SetDib(std::vector<uint8_t> header, std::vector<uint8_t> bits)
{
    // If either part is missing both are cleared, so half a DIB is not kept.
    if (header.empty() || bits.empty()) {
        m_pHeader.clear();
        m_pBits.clear();
        return;
    }
    m_pHeader = std::move(header);
    m_pBits = std::move(bits);
    RebuildBitmap();
}

void CUnitMap::TakePicture(const QRect& rect, std::vector<uint8_t> header, std::vector<uint8_t> bits,
                           std::vector<uint8_t> mask)
{
    m_x = rect.x();
    m_y = rect.y();
    m_width = rect.width();
    m_height = rect.height();
    CommitGeometry();
    m_pHeader = std::move(header);
    m_pBits = std::move(bits);
    m_pMask = std::move(mask);
    // Transparency follows the mask handed over: no mask makes the unit opaque, whatever it was
    // before.
    m_bTransparent = m_pMask.empty() ? 0 : 1;
    // Nothing is rendered here; the first Draw or PreviewImage does it.
    m_bmpCache = QImage();
    m_bCacheStale = HasDib();
}

bool CUnitMap::LoadPictureFile(const QString& path, QString* error)
{
    // For "a.b.JPG" this gives "JPG". Without a dot lastIndexOf returns -1 and the whole path is
    // compared as the suffix.
    const QString suffix = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1);
    const IPictureFunctions* library = PictureFunctions();
    if (suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) {
        if (!library || !library->HasExport("_LoadDib@20")) {
            FailMapPicture(error, QObject::tr("The function library cannot read BMP files."));
            return false;
        }
        // Read into local buffers, so a file that cannot be read leaves the present picture in
        // place.
        std::vector<uint8_t> header, bits;
        QString why;
        if (!library->LoadDib(path, &header, &bits, &why)) {
            FailMapPicture(error, QObject::tr("%1 cannot be read as a picture: %2").arg(QFileInfo(path).fileName(), why));
            return false;
        }
        m_pHeader = std::move(header);
        m_pBits = std::move(bits);
        // Needs the new header in its member, hence after the moves.
        TakeItemsFromTable();
        m_bCacheStale = true;
        return true;
    }
    if (suffix.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0) {
        CJpegPicture jpeg;
        if (!jpeg.Load(path)) {
            CMessageService::MessageBox(QString::fromLatin1(kJpegError), MB_OK | MB_ICONERROR);
            // The message box above has told the user, so the text stays empty.
            FailMapPicture(error, QString());
            return false;
        }
        const QImage picture = jpeg.GetBitmap();
        // The sides are multiplied as 64-bit numbers, since the product of two large sides does
        // not fit in 32 bits.
        if (picture.width() > Dib::kMaxSide || picture.height() > Dib::kMaxSide ||
            uint64_t(picture.width()) * uint64_t(picture.height()) > Dib::kMaxPixels) {
            FailMapPicture(error, QObject::tr("%1 is larger than a panel picture may be (%2 x %3 pixels).")
                            .arg(QFileInfo(path).fileName())
                            .arg(picture.width())
                            .arg(picture.height()));
            return false;
        }
        // A JPEG keeps the screen's depth: 24 bits per pixel.
        Dib::FromImage24(picture, &m_pHeader, &m_pBits);
        // The colour items are not touched here: a picture of 24 bits per pixel has no colour
        // table to take them from.
        m_bCacheStale = true;
        return true;
    }
    FailMapPicture(error, QObject::tr("%1 is neither a BMP nor a JPG file.").arg(QFileInfo(path).fileName()));
    return false;
}

// ---- drawing ----------------------------------------------------------------------------------

void CUnitMap::DrawWatermark(CDC* dc, int x, int y) const
{
    if (!dc || !dc->Painter() || m_width <= 0 || m_height <= 0)
        return;
    QPainter* p = dc->Painter();
    p->save();
    // The painter is used directly, so it has to be given the device context's own mapping for x
    // and y to mean the same as in other drawing calls.
    p->setTransform(dc->DeviceTransform());
    // Marks in the edge cells reach past the unit; the clip cuts them off.
    p->setClipRect(QRect(x, y, m_width, m_height));
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(12); // 9 points on a 96-dpi screen
    // The first of the faces the system has, whatever the process drew before.
    CPanelTextFont::UseOwnGlyphsOnly(font);
    p->setFont(font);
    p->setPen(QColor(96, 96, 96, 128));
    // Rounded up to cover a partial last row: a height of 60 gives (60 + 24) / 25 = 3 rows.
    const int rows = (m_height + kMarkCellHeight - 1) / kMarkCellHeight;
    const int cols = (m_width + kMarkCellWidth - 1) / kMarkCellWidth;
    // drawText places the baseline, so the ascent is added to put the top of the text at the top
    // of its cell.
    const int ascent = QFontMetrics(font).ascent();
    for (int i = 0; i < rows; ++i) {
        // Every row starts 15 pixels further right than the one above.
        const int shift = (15 * i) % kMarkCellWidth;
        // One column more than cols, starting a cell to the left, fills the gap that the shift
        // opens. At width 100 cols is 3, and row 1 with shift 15 has its marks at -25, 15, 55 and
        // 95.
        for (int j = 0; j <= cols; ++j)
            p->drawText(x + shift + kMarkCellWidth * j - kMarkCellWidth, y + kMarkCellHeight * i + ascent,
                        QStringLiteral("HMI"));
    }
    p->restore();
}

void CUnitMap::Draw(CDC* dc, bool flag)
{
    if (!dc || !m_display)
        return;
    // The second condition covers a unit that has a DIB but was never rendered and not marked
    // stale.
    if (m_bCacheStale || (m_bmpCache.isNull() && HasDib()))
        RebuildBitmap();
    QPoint at;
    GetBoundPosition(at);
    if (!m_bmpCache.isNull()) {
        // The device context needs an image it may write to; the copy shares its pixels with the
        // cache and costs little.
        QImage picture = m_bmpCache;
        CDC source(&picture);
        // Null when the unit is opaque or the mask does not fit; both cases take the plain copy
        // below.
        const QImage maskImage = m_bTransparent ? MaskImage() : QImage();
        if (maskImage.isNull()) {
            dc->BitBlt(at.x(), at.y(), m_width, m_height, &source, 0, 0, SRCCOPY);
        } else {
            // Picture, mask, picture: where the mask is white the background
            // comes back, where it is black the picture shows.
            QImage maskCopy = maskImage;
            CDC mask(&maskCopy);
            // The order of the three steps matters. With background B and picture P the first
            // gives B ^ P. A white mask keeps that and the last step returns B; a black mask makes
            // it 0 and the last step gives P.
            dc->BitBlt(at.x(), at.y(), m_width, m_height, &source, 0, 0, SRCINVERT);
            // Stretched because the mask has the DIB's size, while the rendered picture already
            // has the unit's.
            dc->StretchBlt(at.x(), at.y(), m_width, m_height, &mask, 0, 0, maskImage.width(), maskImage.height(),
                           SRCAND);
            dc->BitBlt(at.x(), at.y(), m_width, m_height, &source, 0, 0, SRCINVERT);
        }
    }
    if (flag)
        DrawWatermark(dc, at.x(), at.y());
}

QImage CUnitMap::PreviewImage()
{
    // Without a DIB the rebuild fails and the preview is a white area with the marks.
    if (m_bCacheStale || m_bmpCache.isNull())
        RebuildBitmap();
    QImage preview(std::max(1, m_width), std::max(1, m_height), QImage::Format_RGB32);
    preview.fill(Qt::white);
    if (!m_bmpCache.isNull()) {
        QPainter p(&preview);
        p.drawImage(0, 0, m_bmpCache);
    }
    CDC dc(&preview);
    DrawWatermark(&dc, 0, 0);
    return preview;
}

bool CUnitMap::AdaptToPanelColors()
{
    CUnit::AdaptToPanelColors();
    // The cached picture was reduced to the earlier panel colours and has to be made again from
    // the DIB.
    RebuildBitmap();
    return true;
}

// ---- editing ------------------------------------------------------------------------------------

int CUnitMap::GetCursorAt(int x, int y)
{
    // Width and height can be negative. The hit test runs on the turned-round rectangle: x = 100
    // with width -30 is tested as x = 70 with width 30.
    const int32_t fx = m_x, fy = m_y, fw = m_width, fh = m_height;
    if (m_width < 0) {
        m_x += m_width;
        m_width = -m_width;
    }
    if (m_height < 0) {
        m_y += m_height;
        m_height = -m_height;
    }
    const int cursor = CUnit::GetCursorAt(x, y);
    // Puts the original signs back, so that asking for the cursor does not change the unit.
    m_x = fx, m_y = fy, m_width = fw, m_height = fh;
    return cursor;
}

void CUnitMap::EndTrack(CWnd* view, int x, int y, int* trackMode)
{
    // Read before the base call, which gets the pointer and may change the mode.
    const int mode = trackMode ? *trackMode : kTrackIdle;
    CUnit::EndTrack(view, x, y, trackMode);
    if (mode == kTrackCreate) {
        SOpenFileRequest request;
        request.filter = QString::fromLatin1(kFileFilter);
        const QString path = CFileDialogService::GetOpenFileName(request);
        QString error;
        // A cancelled dialog gives an empty path and no error text, so the unit is dropped without
        // a message.
        if (path.isEmpty() || !LoadPictureFile(path, &error)) {
            if (!error.isEmpty())
                CMessageService::MessageBox(error, MB_OK | MB_ICONERROR);
            // The view drops the unit: it no longer exists for it.
            if (trackMode)
                *trackMode = -1;
            return;
        }
        // LoadPictureFile does not render, so it is done here at the size just drawn.
        RebuildBitmap();
    } else if (mode != kTrackMove) {
        // Any other mode may have changed the size. A move keeps it, and the cached picture stays
        // valid.
        RebuildBitmap();
    }
}

bool CUnitMap::ShowPropertyDialog(CWnd* parent)
{
    SPropertySheetRequest request;
    request.sheet = "CUnitMap";
    request.caption = CCodePage::ToQString(UnitServices().LoadString(kTypeNameId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    request.AddPage("CPagePicture");
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    // Remembered before the sheet opens, because its pages change this unit directly.
    const int32_t width = m_width, height = m_height;
    CPropertySheetService::Show(request);
    // The position page writes the geometry back itself; a new size needs
    // the picture rendered again.
    if (m_width != width || m_height != height)
        RebuildBitmap();
    return true;
}
