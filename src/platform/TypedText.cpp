#include "platform/TypedText.h"

#include "platform/CodePage.h"

#include <QStringList>


namespace {

QString Lead(const QString& field)
{
    const QString name = CTypedText::FieldName(field);
    return name.isEmpty() ? QString() : name + QStringLiteral(": ");
}

} // namespace

QString CTypedText::FieldName(const QString& label)
{
    QString name = label;
    name.remove(QLatin1Char('&'));
    while (!name.isEmpty() && (name.back() == QLatin1Char(':') || name.back().isSpace()))
        name.chop(1);
    return name.trimmed();
}

QString CTypedText::TooLongMessage(const QString& field, size_t most, size_t length)
{
    return Lead(field) + QStringLiteral("At most %1 bytes; this text has %2.")
                             .arg(qulonglong(most))
                             .arg(qulonglong(length));
}

QString CTypedText::MissingMessage(const QString& field, const QString& missing)
{
    QStringList named;
    for (qsizetype i = 0; i < missing.size(); ++i) {
        char32_t code = missing[i].unicode();
        qsizetype n = 1;
        if (missing[i].isHighSurrogate() && i + 1 < missing.size() && missing[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(missing[i], missing[i + 1]);
            n = 2;
        }
        const QString point = QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        // Half of a surrogate pair (pasted) is no character to show.
        if (n == 1 && missing[i].isSurrogate())
            named << QStringLiteral("U+%1 (half of a surrogate pair)").arg(point);
        else
            named << QStringLiteral("\"%1\" (U+%2)").arg(missing.mid(i, n), point);
        i += n - 1;
    }
    if (named.isEmpty())
        return Lead(field) + QStringLiteral("The text cannot be converted to the project's code page (%1).")
                                 .arg(QString::fromStdString(CCodePage::Name()));
    return Lead(field) + QStringLiteral("The project's code page (%1) has no %2 %3.")
                             .arg(QString::fromStdString(CCodePage::Name()),
                                  named.size() == 1 ? QStringLiteral("character") : QStringLiteral("characters"),
                                  named.join(QStringLiteral(", ")));
}

QString CTypedText::ZeroMessage(const QString& field)
{
    return Lead(field) + QStringLiteral("A text cannot hold a zero character (U+0000).");
}

CTypedText::EResult CTypedText::Convert(const QString& typed, std::string& out, size_t most, const QString& field,
                                        QString* message)
{
    std::string bytes;
    QString missing;
    if (!Encode(typed, bytes, missing)) {
        if (message)
            *message = MissingMessage(field, missing);
        return EResult::Missing;
    }
    // Most records end a text at its first zero byte, as the panel does: a
    // text holding one would come back from the file, or act on the panel,
    // cut there.
    if (bytes.find('\0') != std::string::npos) {
        if (message)
            *message = ZeroMessage(field);
        return EResult::Zero;
    }
    if (bytes.size() > most) {
        if (message)
            *message = TooLongMessage(field, most, bytes.size());
        return EResult::TooLong;
    }
    out = std::move(bytes);
    return EResult::Taken;
}

CTypedText::EResult CTypedText::Read(const QString& typed, std::string& into, size_t most, const QString& field,
                                     QString* message)
{
    if (typed == CCodePage::ToQString(into))
        return EResult::Kept;
    return Convert(typed, into, most, field, message);
}

bool CTypedText::Encode(const QString& text, std::string& out, QString& missing)
{
    missing.clear();
    std::string bytes;
    if (CCodePage::Encode(text, bytes)) {
        out = std::move(bytes);
        return true;
    }
    // Which characters: each on its own.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString one = text.mid(i, n);
        std::string unused;
        if (!missing.contains(one) && !CCodePage::Encode(one, unused))
            missing += one;
        i += n - 1;
    }
    return false;
}

size_t CTypedText::FitBytes(std::string_view bytes, size_t most)
{
    if (bytes.size() <= most)
        return bytes.size();
    // A cut ends between two characters when the text up to it reads as
    // the start of the whole text; a cut inside a character reads its
    // first bytes as something else (or as nothing). No character of a
    // code page takes more than four bytes.
    const QString whole = CCodePage::ToQString(bytes);
    const size_t least = most > 3 ? most - 3 : 0;
    for (size_t n = most; n > 0; --n) {
        if (whole.startsWith(CCodePage::ToQString(bytes.substr(0, n))))
            return n;
        if (n == least)
            return most; // a code page whose characters this cannot tell apart
    }
    return 0;
}
