/*
 * Draws a handful of sample units and pictures in code and writes them as files into a Gallery
 * folder below a given root. Write drives it all: it makes the folder, saves what Units builds as
 * unit template files through the application services, then turns what Pictures draws into BMP
 * bytes and saves those. The samples are built anew on each call and share no state. The first
 * failure ends the run, and files already written stay.
 */
#include "app/GallerySamples.h"

#include "app/DisplayApp.h"
#include "model/Dib.h"
#include "model/UnitGroup.h"
#include "model/UnitNop.h"
#include "platform/ByteWriter.h"
#include "platform/FileWriter.h"
#include "units/data/UnitKey.h"
#include "units/shapes/PaintFillStyle.h"
#include "units/shapes/UnitFrame.h"
#include "units/shapes/UnitPaintEllipse.h"
#include "units/shapes/UnitPaintRectRound.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace GallerySamples {

namespace {

// Colours as the units keep them: 0x00BBGGRR.
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

// Makes a unit of any type that has these fields. CommitGeometry follows the four assignments so
// that it sees the final position and size; callers set colours and add sub-units afterwards.
template <typename T> std::unique_ptr<T> Placed(int x, int y, int width, int height)
{
    auto unit = std::make_unique<T>();
    unit->m_x = x, unit->m_y = y, unit->m_width = width, unit->m_height = height;
    unit->CommitGeometry();
    return unit;
}

// A shape filled solid with `fill`, edged with `line`.
template <typename T>
std::unique_ptr<T> Filled(int x, int y, int width, int height, uint32_t fill, uint32_t line)
{
    auto shape = Placed<T>(x, y, width, height);
    shape->m_nFillStyle = FillSolid;
    shape->m_bFillOn = 1;
    shape->m_crFill = fill;
    shape->m_crLineColor = line;
    return shape;
}

// One side serves as both width and height, which makes the ellipse a circle.
std::unique_ptr<CUnitPaintEllipse> Disc(int x, int y, int side, uint32_t fill, uint32_t line)
{
    return Filled<CUnitPaintEllipse>(x, y, side, side, fill, line);
}

// A round lamp: a dark rim, the lit glass and a glint.
std::unique_ptr<CUnit> Lamp(uint32_t glass)
{
    auto lamp = Placed<CUnitGroup>(0, 0, 40, 40);
    lamp->AddSubUnit(Disc(0, 0, 40, Rgb(64, 64, 64), Rgb(32, 32, 32)));
    // Centred in the rim: 5 + 30 + 5 = 40, which leaves a ring 5 wide all round.
    lamp->AddSubUnit(Disc(5, 5, 30, glass, Rgb(32, 32, 32)));
    // Spans 11 to 19 across and 10 to 18 down, so the glint sits up and left of the lamp's centre
    // at 20, 20.
    lamp->AddSubUnit(Disc(11, 10, 8, Rgb(255, 255, 255), Rgb(255, 255, 255)));
    return lamp;
}

// The size repeats that of the key in Button, so a face covers the whole key; change both
// together.
std::unique_ptr<CUnitPaintRectRound> Face(uint32_t fill)
{
    return Filled<CUnitPaintRectRound>(0, 0, 80, 32, fill, Rgb(48, 48, 48));
}

// A touch key: the released and the pressed face, and its two free slots.
std::unique_ptr<CUnit> Button()
{
    auto key = Placed<CUnitKey>(0, 0, 80, 32);
    // The order of these calls decides the role of each sub-unit: the lighter face is the released
    // one, the darker the pressed one, and the two CUnitNop objects hold the free places.
    key->AddSubUnit(Face(Rgb(200, 200, 200)));
    key->AddSubUnit(Face(Rgb(140, 140, 140)));
    key->AddSubUnit(std::make_unique<CUnitNop>());
    key->AddSubUnit(std::make_unique<CUnitNop>());
    return key;
}

std::unique_ptr<CUnit> Frame(uint32_t edge, uint32_t fill)
{
    auto frame = Placed<CUnitFrame>(0, 0, 160, 100);
    frame->m_crFrameColor = edge;
    frame->m_crFill = fill;
    frame->m_bFillOn = 1;
    return frame;
}

// A picture of `width` by `height` on white, `draw` drawing on it with
// antialiasing.
QImage Drawn(int width, int height, const std::function<void(QPainter&)>& draw)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it must be filled before shapes that leave part of it
    // bare are drawn.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

QImage Arrow()
{
    return Drawn(48, 32, [](QPainter& p) {
        p.setPen(QPen(QColor(20, 60, 140), 1));
        p.setBrush(QColor(40, 110, 200));
        // The outline mirrors about y = 16: the shaft runs from 11 to 21, the head from 3 to 29,
        // with the tip at x = 46.
        p.drawPolygon(QPolygonF({QPointF(2, 11), QPointF(28, 11), QPointF(28, 3), QPointF(46, 16), QPointF(28, 29),
                                 QPointF(28, 21), QPointF(2, 21)}));
    });
}

QImage Warning()
{
    return Drawn(40, 36, [](QPainter& p) {
        p.setPen(QPen(QColor(30, 30, 30), 2));
        p.setBrush(QColor(250, 200, 40));
        p.drawPolygon(QPolygonF({QPointF(20, 2), QPointF(38, 34), QPointF(2, 34)}));
        // The thicker pen draws the exclamation mark, a stroke from y = 12 to 24 and a dot at 29,
        // over the filled triangle.
        p.setPen(QPen(QColor(30, 30, 30), 3));
        p.drawLine(QPointF(20, 12), QPointF(20, 24));
        p.drawPoint(QPointF(20, 29));
    });
}

// Needs no white ground, unlike the other pictures, because the gradient covers every pixel. It
// varies only from top to bottom and is brightest at 0.4 of the height, about y = 9.6.
QImage Pipe()
{
    QImage image(64, 24, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient shade(0, 0, 0, 24);
    shade.setColorAt(0, QColor(90, 90, 100));
    shade.setColorAt(0.4, QColor(220, 220, 230));
    shade.setColorAt(1, QColor(70, 70, 80));
    p.fillRect(image.rect(), shade);
    return image;
}

bool FailGallerySample(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

bool WriteBytes(const QString& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    return CFileWriter::Save(QFile::encodeName(path).toStdString(), bytes, error);
}

} // namespace

// Write uses each name as a file name, "Red Lamp" becoming "Red Lamp.dvt", so names must differ
// from one another and hold only characters a file name may have.
std::vector<SUnitSample> Units()
{
    std::vector<SUnitSample> out;
    out.push_back({"Red Lamp", Lamp(Rgb(230, 40, 30))});
    out.push_back({"Green Lamp", Lamp(Rgb(40, 200, 60))});
    out.push_back({"Push Button", Button()});
    out.push_back({"Frame", Frame(Rgb(40, 60, 120), Rgb(230, 236, 245))});
    return out;
}

std::vector<SPictureSample> Pictures()
{
    return {{"Arrow", Arrow()}, {"Warning", Warning()}, {"Pipe", Pipe()}};
}

std::vector<uint8_t> BmpFile(const QImage& image)
{
    std::vector<uint8_t> header, bits;
    Dib::FromImage24(image, &header, &bits);
    CByteWriter w;
    // The pixels start after the 14-byte file header and the bitmap header. With a 40-byte bitmap
    // header the offset is 54, and 4608 bytes of pixels make a file of 4662.
    const uint32_t offset = 14 + uint32_t(header.size());
    w.Bytes("BM");
    w.U32(offset + uint32_t(bits.size()));
    // The two reserved 16-bit fields of the file header, written as one zero.
    w.U32(0);
    w.U32(offset);
    w.Bytes(header.data(), header.size());
    w.Bytes(bits.data(), bits.size());
    return w.Take();
}

bool Write(const std::string& root, std::string* error)
{
    const QString folder = QFile::decodeName(root.c_str()) + "/Gallery";
    // mkpath also succeeds when the folder already exists, so the samples can be written to the
    // same root again.
    if (!QDir().mkpath(folder))
        return FailGallerySample(error, "cannot make the folder " + QFile::encodeName(folder).toStdString());
    for (const SUnitSample& sample : Units()) {
        const QString path = folder + "/" + QString::fromLatin1(sample.name) + ".dvt";
        // The reason for a failure comes from the callee, which is given the same error pointer.
        if (!DisplayApp().SaveUnitTemplateFile(QFile::encodeName(path).toStdString(), *sample.unit, error))
            return false;
    }
    for (const SPictureSample& sample : Pictures())
        if (!WriteBytes(folder + "/" + QString::fromLatin1(sample.name) + ".bmp", BmpFile(sample.image), error))
            return false;
    return true;
}

} // namespace GallerySamples
