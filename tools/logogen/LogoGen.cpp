// Draws the pictures of the installation: logogen <install folder>.
// Writes the start-up picture (logo.bmp), the new-project wizard's background
// (bkImage.bmp) and each panel model's picture (Panel/<series>/<model>/
// preview.bmp, shaped after the model's screen size in its hmi.ini). They are
// kept in install/ as files so the program needs no drawing code of its own
// for them; run this again after changing the design or adding a model.

#include "platform/FileWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <QBuffer>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>

namespace {

// Encodes the whole picture in memory and hands CFileWriter the finished bytes, so a picture that
// fails to encode never reaches the writer. A failure is reported here on stderr; callers only
// have to carry the false on to the exit code.
bool Save(const QImage& image, const QString& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Stands as the reason when the buffer or the BMP encoding fails, since only CFileWriter::Save
    // is given this string to fill.
    std::string why = "the picture cannot be made";
    // Indexed8 limits the picture to 256 colours at one byte a pixel, so the gradients are reduced
    // to a palette.
    if (!buffer.open(QIODevice::WriteOnly) || !image.convertToFormat(QImage::Format_Indexed8).save(&buffer, "BMP")
        || !CFileWriter::Save(QFile::encodeName(path).toStdString(),
                              std::string_view(bytes.constData(), size_t(bytes.size())), &why)) {
        std::fprintf(stderr, "logogen: cannot write %s: %s\n", qPrintable(path), why.c_str());
        return false;
    }
    return true;
}

// A panel seen from the front: bezel, screen with a few controls.
void DrawPanel(QPainter& p, const QRectF& bezel, const QColor& screen)
{
    // The pen stays off and the last brush stays set on return, so a caller must set a pen before
    // it draws text.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 76, 86));
    p.drawRoundedRect(bezel, 8, 8);
    // The deeper bottom margin leaves a strip for the lamp, centred 11 above the bezel's lower
    // edge. Top and bottom margins together take 32, the amount Preview adds to its height.
    const QRectF s = bezel.adjusted(10, 10, -10, -22);
    p.setBrush(screen);
    p.drawRect(s);
    p.setBrush(QColor(40, 110, 200));
    p.drawRect(QRectF(s.left(), s.top(), s.width(), s.height() * 0.14));
    const QColor bars[] = {QColor(40, 150, 90), QColor(230, 160, 40), QColor(200, 70, 60)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(bars[i]);
        // The bars take 25, 40 and 55 percent of the screen's height and stand 6 above its lower
        // edge.
        const double h = s.height() * (0.25 + 0.15 * i);
        p.drawRect(QRectF(s.left() + s.width() * (0.12 + 0.16 * i), s.bottom() - h - 6, s.width() * 0.1, h));
    }
    p.setBrush(QColor(220, 220, 220));
    p.drawRoundedRect(QRectF(s.left() + s.width() * 0.64, s.top() + s.height() * 0.3, s.width() * 0.28,
                             s.height() * 0.18), 3, 3);
    p.setBrush(QColor(120, 210, 120));
    p.drawEllipse(QPointF(bezel.center().x(), bezel.bottom() - 11), 4, 3);
}

QImage Background()
{
    QImage image(160, 300, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0, QColor(22, 48, 86));
    g.setColorAt(1, QColor(60, 110, 170));
    p.fillRect(image.rect(), g);
    p.setPen(QColor(255, 255, 255, 40));
    for (int y = 20; y < image.height(); y += 20)
        p.drawLine(0, y, image.width(), y);
    return image;
}

// The bezel is always 140 wide and only its height follows the model's proportions, centred in the
// picture.
QImage Preview(int width, int height)
{
    QImage image(160, 300, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0, QColor(22, 48, 86));
    g.setColorAt(1, QColor(60, 110, 170));
    p.fillRect(image.rect(), g);
    // The cast keeps the division from being done in integers: 800 x 480 gives 0.6, so h is 84 +
    // 32 = 116 and the bezel starts at y = 92. A size that is zero or negative is drawn at 0.75.
    const double aspect = width > 0 && height > 0 ? double(height) / width : 0.75;
    const double w = 140;
    const double h = w * aspect + 32;
    DrawPanel(p, QRectF(10, (image.height() - h) / 2, w, h), QColor(210, 232, 246));
    QFont f("DejaVu Sans", 9);
    p.setFont(f);
    p.setPen(QColor(230, 240, 250));
    p.drawText(QRectF(0, image.height() - 40, image.width(), 20), Qt::AlignCenter,
               QString("%1 x %2").arg(width).arg(height));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: logogen INSTALL-FOLDER\n");
        return 2;
    }
    // Must come before the QGuiApplication, which picks its platform plugin when constructed;
    // offscreen needs no display, and the application object is needed for drawing text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString install = QString::fromLocal8Bit(argv[1]);

    QImage image(420, 240, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(22, 48, 86));
    sky.setColorAt(1, QColor(12, 22, 40));
    p.fillRect(image.rect(), sky);

    // A touch panel: bezel, screen with a bar chart and a button.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 76, 86));
    p.drawRoundedRect(QRectF(28, 44, 150, 112), 10, 10);
    p.setBrush(QColor(210, 232, 246));
    p.drawRect(QRectF(40, 54, 126, 84));
    const QColor bars[] = {QColor(40, 150, 90), QColor(230, 160, 40), QColor(40, 120, 200), QColor(200, 70, 60)};
    const int heights[] = {40, 58, 30, 66};
    for (int i = 0; i < 4; ++i) {
        p.setBrush(bars[i]);
        // All bars stand on y = 130; the tallest, 66, starts at y = 64, inside the screen that
        // begins at 54.
        p.drawRect(QRectF(50 + i * 22, 130 - heights[i], 14, heights[i]));
    }
    p.setBrush(QColor(120, 210, 120));
    p.drawEllipse(QRectF(98, 142, 10, 8));

    QFont title("DejaVu Sans", 30, QFont::Bold);
    p.setFont(title);
    p.setPen(QColor(240, 244, 250));
    p.drawText(QRectF(196, 60, 214, 50), Qt::AlignLeft | Qt::AlignVCenter, "Korvinel");
    QFont sub("DejaVu Sans", 11);
    p.setFont(sub);
    p.setPen(QColor(170, 196, 226));
    p.drawText(QRectF(198, 110, 214, 40), Qt::AlignLeft | Qt::TextWordWrap, "Screens for operator panels");
    p.setPen(QColor(120, 140, 170));
    p.drawText(QRectF(198, 200, 214, 24), Qt::AlignLeft, "Starting...");
    // The painter would otherwise live until main returns, and it has to be finished before Save
    // reads the image.
    p.end();

    bool ok = Save(image, install + "/logo.bmp") && Save(Background(), install + "/bkImage.bmp");
    QDirIterator models(install + "/Panel", {"hmi.ini"}, QDir::Files, QDirIterator::Subdirectories);
    while (models.hasNext()) {
        const QString ini = models.next();
        QSettings hmi(ini, QSettings::IniFormat);
        // A missing or non-numeric entry becomes 0, which Preview accepts.
        const int w = hmi.value("Generate/width", 0).toInt();
        const int h = hmi.value("Generate/height", 0).toInt();
        // Save stands before ok so that every model is still tried after an earlier failure, while
        // one failure is enough to make the exit code 1.
        ok = Save(Preview(w, h), QFileInfo(ini).absolutePath() + "/preview.bmp") && ok;
    }
    return ok ? 0 : 1;
}
