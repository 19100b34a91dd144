#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <QString>

// A text typed into a field, on its way into the project's byte strings:
// converted strictly to the project's code page and held to the bytes the
// field keeps. What the field showed comes back as it was (a text read from
// a file may lie past the limit, or hold bytes the code page does not
// read); a typed text is taken whole or refused with a message that names
// the field and what is wrong: the characters the code page lacks, a zero
// character (most records and the panel end a text at its first zero byte,
// so it would come back cut there), or the limit in bytes. Nothing is ever
// cut.
class CTypedText
{
public:
    static constexpr size_t kNoLimit = SIZE_MAX;

    enum class EResult : uint8_t {
        Kept,    // the text shown is unchanged: `into` stays as it was
        Taken,   // `into` holds the bytes of the typed text
        Missing, // refused: the code page has no code for some characters
        TooLong, // refused: the text takes more than `most` bytes
        Zero,    // refused: the text holds a zero, where a stored text would end
    };

    // Reads `typed` into `into`, the bytes the field was given to show;
    // `most` is the most bytes the field keeps (kNoLimit: any number). On a
    // refusal `into` stays and `message` (when given) says why, naming
    // `field` (a label as shown: "&Title:" reads "Title").
    static EResult Read(const QString& typed, std::string& into, size_t most, const QString& field,
                        QString* message = nullptr);

    // The same for a text that replaces nothing shown (a new name).
    static EResult Convert(const QString& typed, std::string& out, size_t most, const QString& field,
                           QString* message = nullptr);

    static bool Refused(EResult r) { return r == EResult::Missing || r == EResult::TooLong || r == EResult::Zero; }

    // "Title: At most 254 bytes; this text has 400."
    static QString TooLongMessage(const QString& field, size_t most, size_t length);
    // "Name: The project's code page (GBK) has no character "😀" (U+1F600)."
    static QString MissingMessage(const QString& field, const QString& missing);
    // "Text: A text cannot hold a zero character (U+0000)."
    static QString ZeroMessage(const QString& field);

    // A field's label without the marks of its shortcut and its colon.
    static QString FieldName(const QString& label);

    // The strict conversion of a typed text to the project's code page:
    // true with its bytes in `out`; false when the code page has no code
    // for some of its characters, which `missing` then lists, each once, in
    // the order they first appear (a pair of surrogates as one character),
    // and `out` stays as it was.
    static bool Encode(const QString& text, std::string& out, QString& missing);

    // The length of the longest start of `bytes` (in the project's code
    // page) that holds at most `most` bytes and ends between two
    // characters: a text cut there never ends in the first byte of a
    // multi-byte character.
    static size_t FitBytes(std::string_view bytes, size_t most);
};
