// The faces found ahead on a helper thread change nothing a text draws: a
// text measured and drawn on a thread of its own gives the same widths and
// pixels before the helper ran and after it, in faces that are installed,
// faces that stand for Windows names, and a name no face has.
#include "platform/PanelFontsAhead.h"
#include "platform/PanelTextFont.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <thread>
#include <vector>

namespace {

struct SDrawn
{
    int advance = 0;
    QRect bounds;
    QImage picture;
};

// The text in the face, measured and drawn on a new thread (whose fonts are
// its own: nothing the calling thread loaded is reused).
SDrawn DrawOnNewThread(const QString& face, const QString& text)
{
    SDrawn drawn;
    std::thread([&] {
        const QFont font = CPanelTextFont::Make(face, 17, 400, false, false, false);
        drawn.advance = CPanelTextFont::Advance(font, text);
        drawn.bounds = CPanelTextFont::BoundingRect(font, text);
        drawn.picture = QImage(200, 40, QImage::Format_ARGB32_Premultiplied);
        drawn.picture.fill(Qt::white);
        QPainter painter(&drawn.picture);
        painter.setPen(Qt::black);
        CPanelTextFont::Draw(painter, QPointF(4, 28), font, text);
    }).join();
    return drawn;
}

} // namespace

TEST(PanelFontsAhead, TextsDrawTheSameWhetherTheFacesWereFoundAheadOrNot)
{
    ASSERT_FALSE(CPanelFontsAhead::Started()) << "another test started the helper first";
    struct Case
    {
        QString face;
        QString text;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Liberation Serif"), QStringLiteral("Motor 12 speed")},
        {QStringLiteral("Courier New"), QStringLiteral("Wg|1.5")},
        {QStringLiteral("Tahoma"), QString::fromUtf8("ALARM \xE4\xB8\xAD 3")}, // a CJK character stood in for
        {QStringLiteral("No Such Face At All"), QStringLiteral("Screen 4 / 7")},
        {QString(), QString::fromUtf8("x\x01y")}, // the default face; a control code
    };
    std::vector<SDrawn> before;
    for (const Case& c : cases)
        before.push_back(DrawOnNewThread(c.face, c.text));

    QStringList faces = CPanelTextFont::StandInFaces();
    for (const Case& c : cases)
        faces << c.face;
    faces << QStringLiteral("Times New Roman") << QStringLiteral("SimSun");
    CPanelFontsAhead::Start(faces);
    EXPECT_TRUE(CPanelFontsAhead::Started());
    // A second start starts nothing more and waits for nothing.
    CPanelFontsAhead::Start({QStringLiteral("Verdana")});
    CPanelFontsAhead::Wait();

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].face.toStdString());
        const SDrawn after = DrawOnNewThread(cases[i].face, cases[i].text);
        EXPECT_EQ(after.advance, before[i].advance);
        EXPECT_EQ(after.bounds, before[i].bounds);
        EXPECT_TRUE(after.picture == before[i].picture) << "the text draws other pixels";
    }
}
