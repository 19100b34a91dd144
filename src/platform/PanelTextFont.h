#pragma once

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;
class QPainterPath;

// How every text that may reach a panel is measured and drawn: the static
// texts and the other units' texts of the drawing context, the texts with
// effects, the compile's glyphs. A text has to give the same pixels for the
// same project whatever the process drew before.
//
// Left to itself, Qt borrows a glyph the chosen face lacks from the faces the
// font configuration lists behind it, and which of them it asks depends on
// the faces the process has loaded so far: a control character (0x01, DEL)
// was the face's box until a text with DEL had made Qt load a CJK face that
// maps it to an empty glyph, and blank afterwards. So the fonts made here
// never merge (each draws with its own face's glyphs only), and the borrowing
// is done here, by a fixed rule that depends on the faces' character maps
// alone:
//   - a character the chosen face maps is drawn with the chosen face, even
//     where its glyph is blank;
//   - a printable character it lacks is drawn with the first of the
//     stand-in faces that maps it (the panel's CJK face first);
//   - any other character (control and format codes, unassigned codes, and
//     what no stand-in has) is drawn with the chosen face's missing-character
//     glyph, a box.
// Every part of a text shares the chosen face's base line and height.
class CPanelTextFont
{
public:
    // The faces that stand in for printable characters a face lacks, in the
    // order they are asked.
    static const QStringList& StandInFaces();

    // A font of the face (empty: the default face) at `pixelSize`, drawn with
    // that face's own glyphs only and without smoothed edges, as panel texts
    // are.
    static QFont Make(const QString& face, int pixelSize, int weight, bool italic, bool underline, bool strikeOut);
    // Makes a font made elsewhere draw with its own face's glyphs only; its
    // other style choices (smoothed edges or not) stay.
    static void UseOwnGlyphsOnly(QFont& font);

    // A part of a text drawn with one face.
    struct SRun
    {
        QFont font;
        QString text;
    };
    // The text cut into parts by the rule above; one part (the font itself)
    // when the chosen face maps every character. `font` is a font of this
    // class (Make or UseOwnGlyphsOnly).
    static std::vector<SRun> Runs(const QFont& font, const QString& text);

    // The width of the text in whole pixels, as QFontMetrics measures a text
    // of one face.
    static int Advance(const QFont& font, const QString& text);
    static qreal AdvanceF(const QFont& font, const QString& text);
    // The rectangle of the text's ink relative to its base line's start, as
    // QFontMetrics::boundingRect gives it for a text of one face.
    static QRect BoundingRect(const QFont& font, const QString& text);
    // Draws the text with its base line starting at `baseline`, in the
    // painter's pen; the painter's font is left as the last part set it.
    static void Draw(QPainter& painter, const QPointF& baseline, const QFont& font, const QString& text);
    // Adds the text's outlines to the path, its base line starting at
    // `baseline`.
    static void AddToPath(QPainterPath& path, const QPointF& baseline, const QFont& font, const QString& text);
};
