// Draws the start-up picture of the installation: logogen <output.bmp>.
// The picture is kept in install/ as a file so the program needs no drawing
// code of its own at start-up; run this again after changing the design.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: logogen OUTPUT.bmp\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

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
    p.end();

    if (!image.convertToFormat(QImage::Format_Indexed8).save(QString::fromLocal8Bit(argv[1]), "BMP")) {
        std::fprintf(stderr, "logogen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
