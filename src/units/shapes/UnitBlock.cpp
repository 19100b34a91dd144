/*
 * Implements a coloured block that is aligned inside its unit's rectangle and scales along with
 * it. Tables describe its properties, file record, panel download and page exchange, while the
 * methods handle geometry, drawing and the property sheet. The block size exists twice: the
 * current size, and a saved size that scaling starts from. Loading, copying and CommitGeometry
 * bring the saved size up to date; TrackResize and ScaleAbout change only the current one until
 * EndTrack commits it. Drawing prefers a bound value of the right type over the stored field.
 */
#include "units/shapes/UnitBlock.h"

#include "model/AppServices.h"
#include "model/PageColorCommonSetup.h"
#include "model/PanelSettings.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitLoadContext.h"
#include "model/UnitMath.h"
#include "model/UnitSaveContext.h"
#include "model/UnitServices.h"
#include "model/Wnd.h"
#include "model/WriteBinding.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/Dc.h"
#include "platform/GdiRect.h"
#include "platform/PropertySheetService.h"
#include "units/shapes/PageBlockSetup.h"
#include "units/shapes/ShapeSheet.h"

#include <QObject>

#include <cstdlib>

namespace {
// String id of the colour item's label on the colour page.
constexpr int kColorName = 130;

using BlockUnit = CUnitBlock;
// The geometry rows come first, so the block's own properties are numbered from 4.
constexpr auto kBlockFields = JoinFields(
    GeometryFields<BlockUnit>(120, 121, 123, 122, 1, 10),
    std::array<SUnitField<BlockUnit>, 5>{{
        {4, 124, 7, &BlockUnit::m_nHAlign, &BlockUnit::m_bindHAlign, EFieldValue::U8, EFieldFold::Int},
        {5, 125, 7, &BlockUnit::m_nVAlign, &BlockUnit::m_bindVAlign, EFieldValue::U8, EFieldFold::Int},
        {6, 126, 0, &BlockUnit::m_crColor, &BlockUnit::m_bindColor, EFieldValue::Color, EFieldFold::Color},
        // The level is string 127 (57616 is the first recent file's command).
        {7, 127, 10, &BlockUnit::m_nBlockHeight, &BlockUnit::m_bindBlockHeight, EFieldValue::Raw, EFieldFold::Int},
        {8, 128, 10, &BlockUnit::m_nBlockWidth, &BlockUnit::m_bindBlockWidth, EFieldValue::Raw, EFieldFold::Int},
    }});

// Gives the bound value only when the binding yields an integer; an unbound field or a value of
// another type falls back to the stored field.
int32_t IntField(const CUnitBinding& b, int32_t field)
{
    int code = VT_NONE;
    const int32_t v = CUnit::GetBindingInt(b, &code);
    return code == VT_INT ? v : field;
}

using BlockRecItem = RecordItem<BlockUnit>;
// The order of the items is the order in the file, and it differs from the download below: here
// the block size comes before the colour. Moving an item would make existing records read wrongly.
constexpr SRecordItem<BlockUnit> kBlockRecord[] = {
    BlockRecItem::Version(BlockUnit::kVersion), BlockRecItem::U8(&BlockUnit::m_nHAlign),
    BlockRecItem::U8(&BlockUnit::m_nVAlign),
    BlockRecItem::I32(&BlockUnit::m_nBlockHeight), BlockRecItem::I32(&BlockUnit::m_nBlockWidth),
    BlockRecItem::U32(&BlockUnit::m_crColor),
    BlockRecItem::Binding(&BlockUnit::m_bindHAlign), BlockRecItem::Binding(&BlockUnit::m_bindVAlign),
    BlockRecItem::Binding(&BlockUnit::m_bindBlockHeight),
    BlockRecItem::Binding(&BlockUnit::m_bindBlockWidth), BlockRecItem::Binding(&BlockUnit::m_bindColor)};
using BlockDownItem = UnitDownItem<BlockUnit>;
// The panel gets the colour before the block height and width, each item paired with its binding.
constexpr auto kBlockDownload = JoinItems(GeometryDownload<BlockUnit>(), std::array<SDownloadItem<BlockUnit>, 5>{{
        BlockDownItem::U8(&BlockUnit::m_nHAlign, &BlockUnit::m_bindHAlign),
        BlockDownItem::U8(&BlockUnit::m_nVAlign, &BlockUnit::m_bindVAlign),
        BlockDownItem::Color(&BlockUnit::m_crColor, &BlockUnit::m_bindColor),
        BlockDownItem::Panel(&BlockUnit::m_nBlockHeight, &BlockUnit::m_bindBlockHeight),
        BlockDownItem::Panel(&BlockUnit::m_nBlockWidth, &BlockUnit::m_bindBlockWidth)}});
} // namespace

CUnitFieldTable<CUnitBlock> CUnitBlock::Fields() { return kBlockFields; }
CUnitRecordLayout<CUnitBlock> CUnitBlock::Record() { return kBlockRecord; }
SDownloadLayout<CUnitBlock> CUnitBlock::Download() {
    return {BlockUnit::kDownloadTypeCode, EDownDynamic::Bound, kBlockDownload}; }

// The default colour contrasts with the project background, so that a new block stands out from
// it.
CUnitBlock::CUnitBlock() { m_crColor = AppServices().GetContrastColor(PanelSettings().g_ProjectBackground); }

void CUnitBlock::FinishCopy()
{
    CUnitLayouts::FinishCopy();
    m_nSaveBlockWidth = m_nBlockWidth;
    m_nSaveBlockHeight = m_nBlockHeight;
}

bool CUnitBlock::LoadFromBuffer(CByteReader& r, CUnitLoadContext& ctx)
{
    // The block size is valid only after the base has read the record, so the saved size is taken
    // afterwards and not at all when reading fails.
    if (!CUnitLayouts::LoadFromBuffer(r, ctx))
        return false;
    m_nSaveBlockWidth = m_nBlockWidth;
    m_nSaveBlockHeight = m_nBlockHeight;
    return true;
}

// Scales from the saved size, so repeated calls during one drag do not build on each other: with a
// saved width of 40, a factor of 1.5 gives 60 and a following 2 gives 80, not 120. A saved size of
// 0 counts as 1, so that the block can grow again.
void CUnitBlock::ScaleAbout(int originX, int originY, double sx, double sy)
{
    CUnit::ScaleAbout(originX, originY, sx, sy);
    m_nBlockWidth = UnitMath::RoundAway((m_nSaveBlockWidth != 0 ? m_nSaveBlockWidth : 1) * sx);
    m_nBlockHeight = UnitMath::RoundAway((m_nSaveBlockHeight != 0 ? m_nSaveBlockHeight : 1) * sy);
}

void CUnitBlock::ApplyProportions(const QRect& parent)
{
    // Taken before the base call, which changes the unit's size; the ratio needs both the old and
    // the new one. A saved block width of 30 in a unit going from 100 to 150 gives 45.5 before
    // truncation, so 45.
    const int oldWidth = m_width, oldHeight = m_height;
    CUnit::ApplyProportions(parent);
    // A unit without width or height gives no ratio: the block keeps its size.
    if (oldWidth != 0)
        m_nBlockWidth = UnitMath::Trunc(double(m_nSaveBlockWidth) * m_width / oldWidth + 0.5);
    if (oldHeight != 0)
        m_nBlockHeight = UnitMath::Trunc(double(m_nSaveBlockHeight) * m_height / oldHeight + 0.5);
}

// Makes the current block size the starting point for the next scaling, together with the unit's
// own geometry.
void CUnitBlock::CommitGeometry()
{
    CUnit::CommitGeometry();
    m_nSaveBlockWidth = m_nBlockWidth;
    m_nSaveBlockHeight = m_nBlockHeight;
}

void CUnitBlock::EndTrack(CWnd*, int x, int y, int* trackMode)
{
    const int mode = trackMode ? *trackMode : kTrackIdle;
    // The base works on a copy, so the caller's mode changes only at the end, when it is set to
    // idle. A null trackMode is treated as idle from the start.
    int copy = mode;
    CUnit::EndTrack(nullptr, x, y, &copy);
    if (mode == kTrackCreate) {
        // A newly drawn unit gets a block of half its size in each direction, rounded towards
        // zero: 101 gives 50.
        m_nBlockWidth = m_width / 2;
        m_nBlockHeight = m_height / 2;
    } else if (mode > kTrackMove) {
        // Dragging a handle past the opposite edge leaves negative sizes. The rectangle is
        // normalized and the block size loses its sign before both are committed.
        const QRect r = GdiRect::Normalized(FieldRect());
        m_x = r.x();
        m_y = r.y();
        m_width = r.width();
        m_height = r.height();
        m_nBlockWidth = std::abs(m_nBlockWidth);
        m_nBlockHeight = std::abs(m_nBlockHeight);
    }
    CommitGeometry();
    if (trackMode)
        *trackMode = kTrackIdle;
}

void CUnitBlock::TrackResize(CWnd* view, QPoint from, QPoint to, int handle)
{
    // The base gets no view, so the repaint is left to the end of this method, after the block has
    // been scaled too.
    CUnit::TrackResize(nullptr, from, to, handle);
    if (m_lock)
        return;
    // The factors refer to the saved rectangle, so `from` has to be the point that belongs to it,
    // where the drag began.
    const double x0 = m_savedX, y0 = m_savedY, w0 = m_savedWidth, h0 = m_savedHeight;
    // Only the divisors are raised to 1. A unit of width 0 dragged 30 to the right gets a factor
    // of 30 instead of a division by zero.
    const double w1 = w0 != 0 ? w0 : 1, h1 = h0 != 0 ? h0 : 1;
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    double ox = x0, oy = y0, sx = 1, sy = 1;
    // The origin is the edge opposite the handle, which stays in place. With a width of 100,
    // moving the left handle 20 to the right gives (100 - 20) / 100 = 0.8 about the right edge.
    // Moving the right handle 150 to the left gives -0.5, which mirrors the unit and turns a block
    // width of 40 into -20 until EndTrack. An axis the handle does not move keeps the factor 1.
    switch (handle) {
    case kHandleTopLeft: ox = x0 + w0; oy = y0 + h0; sx = (w0 - dx) / w1; sy = (h0 - dy) / h1; break;
    case kHandleTop: ox = x0 + w0; oy = y0 + h0; sy = (h0 - dy) / h1; break;
    case kHandleTopRight: oy = y0 + h0; sx = (w0 + dx) / w1; sy = (h0 - dy) / h1; break;
    case kHandleRight: sx = (w0 + dx) / w1; break;
    case kHandleBottomRight: sx = (w0 + dx) / w1; sy = (h0 + dy) / h1; break;
    case kHandleBottom: sy = (h0 + dy) / h1; break;
    case kHandleBottomLeft: ox = x0 + w0; sx = (w0 - dx) / w1; sy = (h0 + dy) / h1; break;
    case kHandleLeft: ox = x0 + w0; oy = y0 + h0; sx = (w0 - dx) / w1; break;
    default: return;
    }
    ScaleAbout(UnitMath::Trunc(ox), UnitMath::Trunc(oy), sx, sy);
    if (view)
        view->Invalidate(true);
}

QRect CUnitBlock::BlockRect(const QRect& r, int hAlign, int vAlign, int width, int height)
{
    // 64 bits: a bound size from the panel may be anything.
    auto place = [](int64_t low, int64_t extent, int align, int64_t size, int64_t& from, int64_t& to) {
        switch (align) {
        case 0: from = low; to = low + size; break;
        case 2: to = low + extent; from = to - size; break;
        // Centring in an extent of 100 from 10 puts a size of 30 at 45 to 75. A block larger than
        // the unit sticks out on both sides: size 30 in an extent of 10 from 0 runs from -10 to
        // 20.
        default: from = low + (extent - size) / 2; to = low + (extent + size) / 2; break;
        }
    };
    int64_t left, right, top, bottom;
    place(r.x(), r.width(), hAlign, width, left, right);
    place(r.y(), r.height(), vAlign, height, top, bottom);
    // Edges are held to twice the range of the screen's coordinates: nothing
    // beyond shows, and the drawing scales them for the zoom without
    // overflow.
    auto clamp = [](int64_t v) {
        return int(std::clamp<int64_t>(v, 2 * int64_t(CUnitLoadContext::kMinCoordinate),
                                       2 * int64_t(CUnitLoadContext::kMaxCoordinate)));
    };
    return GdiRect::FromEdges(clamp(left), clamp(top), clamp(right), clamp(bottom));
}

void CUnitBlock::Draw(CDC* dc, bool)
{
    if (!dc || !m_display)
        return;
    int code = VT_NONE;
    uint32_t colour = GetBindingRaw(m_bindColor, &code);
    // Only a bound value of colour type replaces the stored colour.
    if (code != VT_COLOR)
        colour = m_crColor;
    QRect r;
    GetBoundRect(r);
    const QRect block = BlockRect(r, IntField(m_bindHAlign, m_nHAlign), IntField(m_bindVAlign, m_nVAlign),
                                  IntField(m_bindBlockWidth, m_nBlockWidth),
                                  IntField(m_bindBlockHeight, m_nBlockHeight));
    dc->FillRect(block, CBrush(colour));
}

namespace {
using BlockUnit = CUnitBlock;
// The alignments go through kChosen because their radio groups may have no choice; the sizes are
// copied as they are.
constexpr SPagePair<BlockUnit, SPageBlockSetup> kBlockPages[] = {
    {&BlockUnit::m_nHAlign, &SPageBlockSetup::hAlign, PageConvert::kChosen<BlockUnit, SPageBlockSetup,
        &BlockUnit::m_nHAlign, &SPageBlockSetup::hAlign>},
    {&BlockUnit::m_nVAlign, &SPageBlockSetup::vAlign, PageConvert::kChosen<BlockUnit, SPageBlockSetup,
        &BlockUnit::m_nVAlign, &SPageBlockSetup::vAlign>},
    {&BlockUnit::m_nBlockHeight, &SPageBlockSetup::blockHeight},
    {&BlockUnit::m_nBlockWidth, &SPageBlockSetup::blockWidth},
};
} // namespace

CUnitPageExchange<CUnitBlock, SPageBlockSetup> CUnitBlock::Page() { return kBlockPages; }

bool CUnitBlock::ShowPropertyDialog(CWnd* parent)
{
    const SUnitServices& services = UnitServices();
    SPropertySheetRequest request;
    request.sheet = "CUnitBlock";
    request.caption = CCodePage::ToQString(services.LoadString(kSheetCaptionId));
    request.subject = this;
    request.owner = dynamic_cast<QObject*>(parent);
    // The block page edits this separate setup, while the colour item below points straight at
    // m_crColor. The unit therefore has to stay alive while the sheet uses the request.
    auto block = std::make_shared<SPageBlockSetup>();
    // The block's size goes to the panel in its value width: its download
    // layout gives the page that limit.
    UnitRecord::ToPage(*this, Page(), *block);
    request.AddPage("CPageBlock", block);
    auto colours = std::make_shared<SPageColorCommonSetup>();
    colours->AddItem(CCodePage::ToQString(services.LoadString(kColorName)), &m_crColor, 1);
    colours->SetColorTable(AppServices().GetPanelIniPath());
    request.AddPage("CPageColorCommon", colours);
    request.AddPage("CPagePosStdCommon", PositionSetupOf(*this));
    CPropertySheetService::Show(request);
    return true;
}
