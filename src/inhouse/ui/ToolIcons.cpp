/*
 * Makes toolbar icons from three sources in order of preference: the SVG file of a command, a
 * picture painted in code, and a tile showing the name. Icon only settles the file path and defers
 * the work to Render, which first looks for the file's bytes in a shared cache of finished
 * pictures. WritePictureCache produces that cache, and SPictureCache reads it back. Both sides
 * must agree on the byte layout, the hash and the picture size, or lookups miss and the SVG is
 * rendered again.
 */
#include "inhouse/ui/ToolIcons.h"

#include "inhouse/ui/DeferredIconEngine.h"
#include "platform/AppFolders.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/RegularFile.h"
#include "platform/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgRenderer>

#include <bit>
#include <cstring>
#include <functional>
#include <map>
#include <set>

namespace {

// The painters below draw with fixed coordinates on a square of this side, so a new value would
// not scale them. It is also stored in the cache file, and a cache with another size is refused.
constexpr int kSize = 24;

using Painter = std::function<void(QPainter&)>;

const QColor kInk(40, 48, 60);
const QColor kBlue(40, 110, 200);
const QColor kPaper(250, 250, 245);
const QColor kYellow(236, 196, 80);

// Draws a sheet with its top right corner folded, shared by "new" and "newscreen". It leaves its
// own pen and brush set, so a caller that draws on top must choose its pen again.
void Page(QPainter& p)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kPaper);
    QPainterPath path;
    path.moveTo(6, 3);
    path.lineTo(15, 3);
    path.lineTo(19, 7);
    path.lineTo(19, 21);
    path.lineTo(6, 21);
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(QPointF(15, 3), QPointF(15, 7));
    p.drawLine(QPointF(15, 7), QPointF(19, 7));
}

// The table is built on the first call and kept for the whole run. Render hands each painter a
// fresh QPainter on a transparent square, so a painter sets what it needs and may leave its state
// behind. Shapes drawn later cover earlier ones, which makes the order of calls part of the
// picture.
const std::map<std::string, Painter>& Painters()
{
    static const std::map<std::string, Painter> painters = {
        {"new", [](QPainter& p) { Page(p); }},
        {"open",
         [](QPainter& p) {
             p.setPen(QPen(QColor(150, 110, 30), 1.2));
             p.setBrush(kYellow);
             p.drawRect(QRectF(3, 7, 17, 12));
             p.drawRect(QRectF(3, 5, 7, 2));
         }},
        {"save",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.2));
             p.setBrush(kBlue);
             p.drawRect(QRectF(4, 4, 16, 16));
             p.setBrush(kPaper);
             p.drawRect(QRectF(7, 4, 10, 6));
             p.drawRect(QRectF(7, 13, 10, 7));
         }},
        {"cut",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.drawLine(QPointF(8, 4), QPointF(15, 15));
             p.drawLine(QPointF(16, 4), QPointF(9, 15));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(5, 15, 5, 5));
             p.drawEllipse(QRectF(14, 15, 5, 5));
         }},
        {"copy",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.2));
             p.setBrush(kPaper);
             p.drawRect(QRectF(4, 3, 11, 13));
             p.drawRect(QRectF(9, 8, 11, 13));
         }},
        {"paste",
         [](QPainter& p) {
             p.setPen(QPen(QColor(120, 80, 30), 1.2));
             p.setBrush(QColor(200, 150, 90));
             p.drawRect(QRectF(4, 5, 13, 16));
             p.setPen(QPen(kInk, 1.2));
             p.setBrush(kPaper);
             p.drawRect(QRectF(10, 10, 10, 11));
         }},
        {"undo",
         [](QPainter& p) {
             p.setPen(QPen(kBlue, 2));
             p.setBrush(Qt::NoBrush);
             // Qt counts arc angles in sixteenths of a degree, from three o'clock and
             // counter-clockwise. This arc starts at the top (90) and runs 200 degrees clockwise,
             // ending at 250, just left of the bottom.
             p.drawArc(QRectF(6, 6, 14, 12), 90 * 16, -200 * 16);
             p.setBrush(kBlue);
             p.drawPolygon(QPolygonF({QPointF(3, 9), QPointF(10, 4), QPointF(10, 13)}));
         }},
        {"help",
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawEllipse(QRectF(3, 3, 18, 18));
             p.setPen(Qt::white);
             QFont f = p.font();
             f.setBold(true);
             f.setPixelSize(14);
             p.setFont(f);
             p.drawText(QRectF(3, 3, 18, 18), Qt::AlignCenter, "?");
         }},
        {"arrow",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(Qt::white);
             p.drawPolygon(QPolygonF({QPointF(7, 3), QPointF(7, 19), QPointF(11, 15), QPointF(14, 21),
                                      QPointF(16, 20), QPointF(13, 14), QPointF(18, 14)}));
         }},
        {"line", [](QPainter& p) { p.setPen(QPen(kInk, 2)); p.drawLine(QPointF(4, 20), QPointF(20, 4)); }},
        {"polyline",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 2));
             p.drawPolyline(QPolygonF({QPointF(3, 18), QPointF(9, 6), QPointF(14, 16), QPointF(21, 5)}));
         }},
        {"rect",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(QColor(170, 200, 240));
             p.drawRect(QRectF(4, 6, 16, 12));
         }},
        {"roundrect",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(QColor(170, 200, 240));
             p.drawRoundedRect(QRectF(4, 6, 16, 12), 4, 4);
         }},
        {"ellipse",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(QColor(170, 200, 240));
             p.drawEllipse(QRectF(3, 6, 18, 12));
         }},
        {"arc",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 2));
             // From three o'clock over the top to nine o'clock: the upper half of the circle.
             p.drawArc(QRectF(4, 4, 16, 16), 0, 180 * 16);
         }},
        {"block",
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(90, 160, 90));
             p.drawRect(QRectF(5, 9, 14, 11));
             p.setBrush(QColor(200, 220, 200));
             p.drawRect(QRectF(5, 4, 14, 5));
         }},
        {"frame",
         [](QPainter& p) {
             // White on the left and top, then grey on the right and bottom, gives the look of a
             // raised edge.
             p.setPen(QPen(Qt::white, 2));
             p.drawLine(QPointF(4, 20), QPointF(4, 4));
             p.drawLine(QPointF(4, 4), QPointF(20, 4));
             p.setPen(QPen(QColor(90, 90, 90), 2));
             p.drawLine(QPointF(20, 4), QPointF(20, 20));
             p.drawLine(QPointF(20, 20), QPointF(4, 20));
         }},
        {"text",
         [](QPainter& p) {
             p.setPen(kInk);
             QFont f("DejaVu Serif");
             f.setPixelSize(18);
             f.setBold(true);
             p.setFont(f);
             p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, "A");
         }},
        {"picture",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(150, 200, 240));
             p.drawRect(QRectF(3, 5, 18, 14));
             p.setBrush(QColor(80, 150, 80));
             p.drawPolygon(QPolygonF({QPointF(3, 19), QPointF(10, 10), QPointF(15, 16), QPointF(21, 12),
                                      QPointF(21, 19)}));
             p.setBrush(kYellow);
             p.setPen(Qt::NoPen);
             p.drawEllipse(QRectF(14, 7, 4, 4));
         }},
        {"gallery",
         [](QPainter& p) {
             // Four small pictures on a sheet.
             p.setPen(QPen(kInk, 1));
             p.setBrush(kPaper);
             p.drawRect(QRectF(2.5, 2.5, 19, 19));
             const QColor tiles[] = {QColor(240, 80, 60), QColor(120, 220, 100), QColor(150, 200, 240), kYellow};
             for (int i = 0; i < 4; ++i) {
                 p.setBrush(tiles[i]);
                 // The index gives column i % 2 and row i / 2 in steps of 8, so tile 3 lies at
                 // (13, 13) and tile 1 at (13, 5).
                 p.drawRect(QRectF(5 + (i % 2) * 8, 5 + (i / 2) * 8, 6, 6));
             }
         }},
        {"togallery",
         [](QPainter& p) {
             // A sheet of pictures with an arrow going into it.
             p.setPen(QPen(kInk, 1));
             p.setBrush(kPaper);
             p.drawRect(QRectF(8.5, 8.5, 13, 13));
             p.setBrush(QColor(150, 200, 240));
             p.drawRect(QRectF(11, 11, 4, 4));
             p.setBrush(kYellow);
             p.drawRect(QRectF(16, 16, 3, 3));
             p.setPen(QPen(kBlue, 2));
             // The shaft ends at (11, 11), on the corner of the small blue tile; the two short
             // lines from that point form the arrow head.
             p.drawLine(QPointF(3, 3), QPointF(11, 11));
             p.drawLine(QPointF(11, 11), QPointF(11, 6));
             p.drawLine(QPointF(11, 11), QPointF(6, 11));
         }},
        {"bitbutton",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(210, 210, 210));
             p.drawRoundedRect(QRectF(3, 6, 18, 12), 3, 3);
             p.setPen(kInk);
             QFont f = p.font();
             f.setPixelSize(9);
             f.setBold(true);
             p.setFont(f);
             p.drawText(QRectF(3, 6, 18, 12), Qt::AlignCenter, "0/1");
         }},
        {"lampbutton",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(210, 210, 210));
             p.drawRoundedRect(QRectF(3, 4, 18, 16), 3, 3);
             p.setBrush(QColor(240, 80, 60));
             p.drawEllipse(QRectF(8, 8, 8, 8));
         }},
        {"lamp",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(120, 220, 100));
             p.drawEllipse(QRectF(5, 5, 14, 14));
         }},
        {"bargraph",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(8, 3, 8, 18));
             p.setBrush(kBlue);
             // The filled part shares the bottom edge of the white column at y 21 and covers 10 of
             // its 18 units.
             p.drawRect(QRectF(8, 11, 8, 10));
         }},
        {"meter",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(Qt::white);
             // The box is centred on (12, 14), so the chord's flat side lies at y 14 and the
             // needle below starts at its middle.
             p.drawChord(QRectF(3, 5, 18, 18), 0, 180 * 16);
             p.setPen(QPen(QColor(200, 50, 40), 1.5));
             p.drawLine(QPointF(12, 14), QPointF(17, 8));
         }},
        {"trend",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(3, 4, 18, 16));
             p.setPen(QPen(QColor(200, 50, 40), 1.5));
             p.drawPolyline(QPolygonF({QPointF(4, 16), QPointF(9, 10), QPointF(13, 13), QPointF(20, 6)}));
         }},
        {"alignleft",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.drawLine(QPointF(4, 3), QPointF(4, 21));
             p.setBrush(kBlue);
             // The guide line needs a pen, the bars must have none: an outline would widen them
             // and blur the edge they share. The other align pictures follow the same order.
             p.setPen(Qt::NoPen);
             p.drawRect(QRectF(5, 6, 14, 4));
             p.drawRect(QRectF(5, 14, 9, 4));
         }},
        {"alignright",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.drawLine(QPointF(20, 3), QPointF(20, 21));
             p.setBrush(kBlue);
             p.setPen(Qt::NoPen);
             // Both bars end at x 19, beside the line: 5 + 14 and 10 + 9.
             p.drawRect(QRectF(5, 6, 14, 4));
             p.drawRect(QRectF(10, 14, 9, 4));
         }},
        {"aligncenter",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5, Qt::DashLine));
             p.drawLine(QPointF(12, 3), QPointF(12, 21));
             p.setBrush(kBlue);
             p.setPen(Qt::NoPen);
             // Both bars are centred on the dashed line at x 12: 5 + 7 and 8 + 4.
             p.drawRect(QRectF(5, 6, 14, 4));
             p.drawRect(QRectF(8, 14, 8, 4));
         }},
        {"aligntop",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.drawLine(QPointF(3, 4), QPointF(21, 4));
             p.setBrush(kBlue);
             p.setPen(Qt::NoPen);
             p.drawRect(QRectF(6, 5, 4, 14));
             p.drawRect(QRectF(14, 5, 4, 9));
         }},
        {"alignbottom",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5));
             p.drawLine(QPointF(3, 20), QPointF(21, 20));
             p.setBrush(kBlue);
             p.setPen(Qt::NoPen);
             // Both bars end at y 19, just above the line: 5 + 14 and 10 + 9.
             p.drawRect(QRectF(6, 5, 4, 14));
             p.drawRect(QRectF(14, 10, 4, 9));
         }},
        {"alignmiddle",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1.5, Qt::DashLine));
             p.drawLine(QPointF(3, 12), QPointF(21, 12));
             p.setBrush(kBlue);
             p.setPen(Qt::NoPen);
             p.drawRect(QRectF(6, 5, 4, 14));
             p.drawRect(QRectF(14, 8, 4, 8));
         }},
        {"front",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(200, 200, 200));
             // The grey square goes first so that the blue one overlaps it; "back" draws the same
             // two squares in the opposite order.
             p.drawRect(QRectF(3, 3, 12, 12));
             p.setBrush(kBlue);
             p.drawRect(QRectF(9, 9, 12, 12));
         }},
        {"back",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(kBlue);
             p.drawRect(QRectF(9, 9, 12, 12));
             p.setBrush(QColor(200, 200, 200));
             p.drawRect(QRectF(3, 3, 12, 12));
         }},
        {"group",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1, Qt::DashLine));
             // Drawn before a brush is chosen, so the dashed frame stays unfilled.
             p.drawRect(QRectF(2, 2, 20, 20));
             p.setPen(QPen(kInk, 1));
             p.setBrush(kBlue);
             p.drawRect(QRectF(5, 5, 7, 7));
             p.drawEllipse(QRectF(12, 12, 8, 8));
         }},
        {"ungroup",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(kBlue);
             p.drawRect(QRectF(3, 3, 8, 8));
             p.drawEllipse(QRectF(13, 13, 8, 8));
         }},
        {"lock",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 2));
             p.setBrush(Qt::NoBrush);
             p.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
             p.setBrush(kYellow);
             p.setPen(QPen(kInk, 1));
             p.drawRect(QRectF(5, 10, 14, 11));
         }},
        {"unlock",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 2));
             p.setBrush(Qt::NoBrush);
             // Compared with "lock", the shackle is moved right against the body: its right end at
             // x 21 lies outside the body, which stops at x 17.
             p.drawArc(QRectF(11, 2, 10, 12), 0, 180 * 16);
             p.setBrush(kYellow);
             p.setPen(QPen(kInk, 1));
             p.drawRect(QRectF(3, 10, 14, 11));
         }},
        {"newscreen",
         [](QPainter& p) {
             Page(p);
             p.setPen(QPen(QColor(40, 150, 60), 2.5));
             p.drawLine(QPointF(12, 11), QPointF(12, 19));
             p.drawLine(QPointF(8, 15), QPointF(16, 15));
         }},
        {"settings",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 3));
             // Each line runs through the centre and gives two teeth, so the four angles 0, 45, 90
             // and 135 make eight. Going on to 360 would only draw the same lines again.
             for (int a = 0; a < 180; a += 45) {
                 // Saving and restoring keeps the shift and the turn from adding up over the
                 // rounds and from moving the discs drawn afterwards.
                 p.save();
                 p.translate(12, 12);
                 p.rotate(a);
                 p.drawLine(QPointF(-9, 0), QPointF(9, 0));
                 p.restore();
             }
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(200, 200, 200));
             p.drawEllipse(QRectF(6, 6, 12, 12));
             p.setBrush(Qt::white);
             p.drawEllipse(QRectF(10, 10, 4, 4));
         }},
        {"download",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(70, 76, 86));
             p.drawRect(QRectF(3, 14, 18, 7));
             p.setBrush(QColor(40, 150, 60));
             p.setPen(Qt::NoPen);
             // The tip at (12, 14) touches the top edge of the dark box; "upload" turns the arrow
             // round and puts its tip at y 1.
             p.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(16, 2), QPointF(16, 8), QPointF(20, 8), QPointF(12, 14),
                                      QPointF(4, 8), QPointF(8, 8)}));
         }},
        {"upload",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(70, 76, 86));
             p.drawRect(QRectF(3, 14, 18, 7));
             p.setBrush(QColor(220, 130, 40));
             p.setPen(Qt::NoPen);
             p.drawPolygon(QPolygonF({QPointF(12, 1), QPointF(20, 7), QPointF(16, 7), QPointF(16, 13), QPointF(8, 13),
                                      QPointF(8, 7), QPointF(4, 7)}));
         }},
        {"simulate",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(200, 220, 240));
             p.drawRect(QRectF(2, 4, 20, 14));
             p.setBrush(QColor(40, 150, 60));
             p.setPen(Qt::NoPen);
             p.drawPolygon(QPolygonF({QPointF(9, 7), QPointF(16, 11), QPointF(9, 15)}));
             p.setPen(QPen(kInk, 2));
             p.drawLine(QPointF(8, 21), QPointF(16, 21));
         }},
        {"zoom",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 2));
             p.setBrush(Qt::white);
             p.drawEllipse(QRectF(3, 3, 12, 12));
             p.drawLine(QPointF(14, 14), QPointF(21, 21));
         }},
        {"onstate",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(QColor(240, 200, 60));
             p.drawEllipse(QRectF(5, 3, 14, 14));
             p.setBrush(QColor(150, 150, 150));
             p.drawRect(QRectF(9, 17, 6, 4));
         }},
    };
    return painters;
}

// ---- the installation's rendered pictures ------------------------------------
//
// Parsing and rendering the pictures' SVG files is most of what the first
// paint of the toolbars costs, so the installation keeps each picture
// rendered at the toolbar's size in one file beside them. A picture is taken
// from it only when its SVG file still holds exactly the bytes it was
// rendered from; anything else, and a damaged or missing cache file, renders
// the file as before.
//
// The file (little-endian): "KVICONS1", the picture size and the count, then
// per picture the SVG file's length and FNV-1a hash (64 bits), then the
// pictures one after another, premultiplied ARGB words row by row.

static_assert(std::endian::native == std::endian::little, "the cached pictures' words are copied as they lie");

// Eight characters without a closing zero, so sizeof gives exactly the bytes written and compared.
constexpr char kCacheMagic[8] = {'K', 'V', 'I', 'C', 'O', 'N', 'S', '1'};
// The 32-bit length and the 64-bit hash of one SVG file, 12 bytes without padding.
constexpr size_t kEntryBytes = 4 + 8;
// 24 * 24 * 4 = 2304 bytes for one picture.
constexpr size_t kPictureBytes = size_t(kSize) * kSize * 4;
// Bounds how much Load is willing to read: 16 header bytes plus 4096 * (12 + 2304), which is
// 9,486,352 bytes.
constexpr size_t kMaxCachePictures = 4096;

// Hashes byte by byte, exclusive-or first and multiplication second, with the product wrapping at
// 64 bits. WritePictureCache and Picture both use it, so a change here makes existing cache files
// miss. Empty input returns the starting value.
uint64_t Fnv1a(const QByteArray& bytes)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte such as 0xFF would otherwise widen to all
        // ones and alter the upper bits of the hash too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Holds a cache file in memory as one block, with an index into it. Until a load succeeds both are
// empty, so each lookup simply misses. The offsets are valid only for the `bytes` they were read
// with, so the two must be replaced together.
struct SPictureCache
{
    bool loaded = false;
    std::vector<uint8_t> bytes;
    // (SVG length, hash) -> offset of the picture in `bytes`.
    std::map<std::pair<uint32_t, uint64_t>, size_t> pictures;

    void Load(const std::string& path)
    {
        // Set before the file is read, so a missing or refused file is not tried again at each
        // icon.
        loaded = true;
        std::vector<uint8_t> file;
        // The size is checked before the comparison, which would otherwise read past the end of a
        // shorter file.
        if (!CRegularFile::ReadOwn(path, sizeof kCacheMagic + 8 + kMaxCachePictures * (kEntryBytes + kPictureBytes), file)
            || file.size() < sizeof kCacheMagic + 8 || std::memcmp(file.data(), kCacheMagic, sizeof kCacheMagic) != 0)
            return;
        CByteReader r(file.data() + sizeof kCacheMagic, file.size() - sizeof kCacheMagic);
        const uint32_t size = r.U32();
        const uint32_t count = r.U32();
        // The count is limited before it is multiplied, and the file must have exactly the length
        // it implies. Two pictures need 16 + 2 * 2316 = 4648 bytes. This check is what lets
        // Picture copy from an offset without testing it again.
        if (!r.Ok() || size != uint32_t(kSize) || count > kMaxCachePictures
            || file.size() != sizeof kCacheMagic + 8 + size_t(count) * (kEntryBytes + kPictureBytes))
            return;
        // The pictures start after the last entry. With two entries the first lies at 16 + 24 = 40
        // and the second at 40 + 2304 = 2344.
        size_t offset = sizeof kCacheMagic + 8 + size_t(count) * kEntryBytes;
        // Filled apart from the member, so that a failed read leaves the cache empty and not half
        // indexed.
        std::map<std::pair<uint32_t, uint64_t>, size_t> read;
        for (uint32_t i = 0; i < count; ++i, offset += kPictureBytes) {
            const uint32_t length = r.U32();
            const uint64_t hash = r.U64();
            // Should a key occur twice, the first picture stays; the offset still moves on, since
            // it follows the position in the file.
            read.emplace(std::make_pair(length, hash), offset);
        }
        if (!r.Ok())
            return;
        // Offsets count from the start of the whole file, header included, so the block is kept
        // uncut.
        bytes = std::move(file);
        pictures = std::move(read);
    }

    // Looks up the picture by the length and hash of the SVG's bytes and returns a copy of its
    // own, or a null image when there is none.
    QImage Picture(const QByteArray& svg) const
    {
        const auto it = pictures.find({uint32_t(svg.size()), Fnv1a(svg)});
        if (it == pictures.end())
            return {};
        // Must be the format RenderSvg uses, because the stored words are copied in without
        // conversion.
        QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
        const uint8_t* from = bytes.data() + it->second;
        // Copied by rows of 96 bytes, so the code relies on the image's own row addresses and not
        // on the rows lying end to end.
        for (int y = 0; y < kSize; ++y, from += kSize * 4)
            std::memcpy(image.scanLine(y), from, size_t(kSize) * 4);
        return image;
    }
};

// One cache for the whole program, loaded on first use. A cache file written later in the same run
// is not picked up here.
SPictureCache& PictureCache()
{
    static SPictureCache cache;
    if (!cache.loaded)
        cache.Load(CAppFolders::ProgramDir() + "/Icons/" + CToolIcons::kPictureCacheName);
    return cache;
}

// The picture of an SVG file at `size`; null when the file is no picture.
QImage RenderSvg(QSvgRenderer& svg, int size)
{
    // A new image has undefined contents, so it is cleared before the SVG is drawn over it. The
    // drawing is fitted to the full square.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    svg.render(&p, QRectF(0, 0, size, size));
    // The painter must let go of the image before the image is returned.
    p.end();
    return image;
}

// Reads a whole picture file of up to 16 MiB. A file that can't be read, or is larger, gives an
// empty array, which the SVG renderer then finds invalid, so callers need no separate error path.
QByteArray FileBytes(const std::string& file)
{
    // A pipe in a picture's place is named and skipped, never waited on.
    constexpr size_t kLargestPicture = size_t(16) << 20;
    std::vector<uint8_t> bytes;
    if (!CRegularFile::ReadOwn(file, kLargestPicture, bytes))
        return {};
    // This constructor copies the bytes, which is needed because the vector ends with the
    // function.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace

// Answers for the pictures painted in code only; an SVG file for a command does not count.
bool CToolIcons::HasPicture(const std::string& name)
{
    return Painters().count(name) != 0;
}

// The path of a command's own picture, named by its number: 57 looks for Icons/57.svg in the
// program folder. Returns an empty string for command 0 and when no such file exists, which Render
// takes as "no file".
std::string CToolIcons::PictureFile(unsigned commandId)
{
    if (commandId == 0)
        return {};
    const std::string path = CAppFolders::ProgramDir() + "/Icons/" + std::to_string(commandId) + ".svg";
    return QFile::exists(QString::fromStdString(path)) ? path : std::string();
}

QIcon CToolIcons::Icon(const std::string& name, unsigned commandId)
{
    // Most buttons are not seen at start (hidden bars, menus not opened):
    // each picture is made when it is first shown. The picture file is the
    // one the installation holds now.
    std::string file = PictureFile(commandId);
    // The engine outlives this call, so the lambda holds its own copies of the name and path. The
    // icon owns the engine. An invalid size is passed on as 0, which asks Render for both sizes.
    return QIcon(new CDeferredIconEngine(
        [name, file = std::move(file)](QSize only) { return Render(name, file, only.isValid() ? only.width() : 0); },
        QSize(kSize, kSize)));
}

// Tries the cache, then the SVG file, then the painter for the name, and last the tile, so an
// unreadable or invalid file still gives an icon. `onlySize` is a width in pixels, with 0 for both
// sizes; it affects only the SVG pictures, as the painted ones are made at 24.
QIcon CToolIcons::Render(const std::string& name, const std::string& file, int onlySize)
{
    if (!file.empty()) {
        const QByteArray bytes = FileBytes(file);
        // The toolbar's size alone comes from the installation's rendered
        // pictures when they hold this file.
        if (onlySize == kSize) {
            // The SVG file is read even for a hit, since its bytes are the key; what is saved is
            // the parsing and rendering.
            const QImage cached = PictureCache().Picture(bytes);
            if (!cached.isNull())
                return QIcon(QPixmap::fromImage(cached));
        }
        QSvgRenderer svg(bytes);
        if (svg.isValid()) {
            // The toolbar's size and twice it, for screens that scale.
            QIcon icon;
            // 24 adds only the first size, 48 only the second, and 0 both. Another value matches
            // neither and adds no pixmap.
            for (int size : {kSize, 2 * kSize})
                if (onlySize == 0 || size == onlySize)
                    icon.addPixmap(QPixmap::fromImage(RenderSvg(svg, size)));
            return icon;
        }
    }
    QPixmap pixmap(kSize, kSize);
    // A new pixmap is uninitialised; without this the area around the shapes would be undefined.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const auto it = Painters().find(name);
    if (it != Painters().end()) {
        it->second(p);
    } else {
        // The name itself, on a tile.
        p.setPen(QPen(QColor(120, 130, 150), 1));
        p.setBrush(QColor(232, 238, 246));
        // The half-unit offsets put the one-pixel outline in the middle of pixels, so it stays
        // sharp under antialiasing.
        p.drawRoundedRect(QRectF(1.5, 3.5, 21, 17), 3, 3);
        p.setPen(kInk);
        QFont f("DejaVu Sans");
        f.setBold(true);
        // Longer names get smaller type to fit the tile. The size counts UTF-8 bytes, so a single
        // character of two bytes is set at 11, not 13.
        f.setPixelSize(name.size() <= 1 ? 13 : name.size() == 2 ? 11 : 8);
        p.setFont(f);
        p.drawText(QRectF(1, 3, 22, 18), Qt::AlignCenter, QString::fromUtf8(name.c_str()));
    }
    // Painting must be finished before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

// Renders the folder's SVG files at toolbar size and saves them in the layout Load expects. The
// first file that is no picture stops the run before anything is saved, so an existing cache stays
// as it was. `written` and `error` may be null; `written` is set only on success.
bool CToolIcons::WritePictureCache(const std::string& iconsDir, int* written, std::string* error)
{
    const QDir dir(QString::fromStdString(iconsDir));
    // Sorting by name keeps the order of the entries independent of how the file system lists
    // them.
    const QStringList names = dir.entryList({"*.svg"}, QDir::Files, QDir::Name);
    // The entries must all come before the pictures in the file, so the two parts grow separately
    // and are joined at the end.
    CByteWriter entries, pictures;
    std::set<std::pair<uint32_t, uint64_t>> seen;
    int count = 0;
    for (const QString& name : names) {
        const QByteArray bytes = FileBytes(dir.filePath(name).toStdString());
        QSvgRenderer svg(bytes);
        if (!svg.isValid()) {
            if (error)
                *error = dir.filePath(name).toStdString() + " is not a picture";
            return false;
        }
        // The key is the same pair that Picture looks up, so one stored copy serves all files with
        // equal bytes.
        if (!seen.insert({uint32_t(bytes.size()), Fnv1a(bytes)}).second)
            continue; // the same bytes as a file before it: the same picture
        entries.U32(uint32_t(bytes.size()));
        entries.U64(Fnv1a(bytes));
        // The same rendering as Render uses for this size, so an icon looks alike with and without
        // the cache.
        const QImage image = RenderSvg(svg, kSize);
        for (int y = 0; y < kSize; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            for (int x = 0; x < kSize; ++x)
                pictures.U32(row[x]);
        }
        // Counts stored pictures, not files: three files of which two are equal give 2. Load
        // derives the expected file length from this number.
        ++count;
    }
    // A folder without SVG files still yields a valid cache: the 16 header bytes with a count of
    // 0.
    CByteWriter out;
    out.Bytes(kCacheMagic, sizeof kCacheMagic);
    out.U32(uint32_t(kSize));
    out.U32(uint32_t(count));
    // Entries first, then pictures, as Load computes its offsets.
    for (CByteWriter* part : {&entries, &pictures}) {
        // The taken bytes are kept in a variable so that they live until they have been appended.
        const std::vector<uint8_t> b = part->Take();
        out.Bytes(b.data(), b.size());
    }
    const std::vector<uint8_t> bytes = out.Take();
    if (!CFileWriter::Save(iconsDir + "/" + kPictureCacheName,
                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error))
        return false;
    if (written)
        *written = count;
    return true;
}

// Reads the given cache file afresh on each call and leaves the shared cache alone. The result is
// null when the file is refused or holds no picture for these SVG bytes.
QImage CToolIcons::CachedPicture(const std::string& cacheFile, const QByteArray& svg)
{
    SPictureCache cache;
    cache.Load(cacheFile);
    return cache.Picture(svg);
}
