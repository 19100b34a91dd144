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
        named << QStringLiteral("\"%1\" (U+%2)")
                     .arg(missing.mid(i, n))
                     .arg(QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        i += n - 1;
    }
    return Lead(field) + QStringLiteral("The project's code page (%1) has no %2 %3.")
                             .arg(QString::fromStdString(CCodePage::Name()),
                                  named.size() == 1 ? QStringLiteral("character") : QStringLiteral("characters"),
                                  named.join(QStringLiteral(", ")));
}

CTypedText::EResult CTypedText::Convert(const QString& typed, std::string& out, size_t most, const QString& field,
                                        QString* message)
{
    std::string bytes;
    QString missing;
    if (!CCodePage::EncodeTyped(typed, bytes, missing)) {
        if (message)
            *message = MissingMessage(field, missing);
        return EResult::Missing;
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
