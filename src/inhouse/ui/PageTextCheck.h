#pragma once

#include "platform/TypedText.h"

#include <QString>

#include <cstddef>
#include <string>

class QLineEdit;
class QWidget;

// The one way pages and dialogs take a text: in the bytes of the project's
// code page, whole or not at all. A text the code page cannot hold, or one
// longer than the field keeps, is refused with a message naming the field
// and the characters or the limit in bytes; the focus goes to the control
// with its text selected and the page stays open (the caller returns false
// from OnApply, OnKillActive, OnWizardNext or accept). A text left as the
// field showed it keeps its bytes, even past the limit.
namespace PageTextCheck {

constexpr size_t kNoLimit = CTypedText::kNoLimit;
// The longest name or second text of a project tree node (screens, windows,
// alarm and print windows): its record counts it with its zero in 16 bits.
constexpr size_t kMaxNodeText = 0xFFFE;

// What `control` holds: a line edit's or an editable combo box's text, a
// plain text edit's plain text.
QString TextOf(const QWidget* control);

// Shows `bytes` in `edit` whole: the edit holds no character limit of its
// own that would cut a text read from a file or typed (the limit is in
// bytes and checked when the text is read back).
void Show(QLineEdit* edit, const std::string& bytes);

// Reads `control`'s text into `into`, the bytes it was given to show, for a
// field that keeps at most `most` bytes. `field` names it in a message (by
// default its label). False after the refusal's message.
bool Read(QWidget* control, std::string& into, size_t most, const QString& field = QString());
// The same with the text given (a text the page has worked on, a cell).
bool Read(QWidget* control, const QString& typed, std::string& into, size_t most, const QString& field = QString());

// A text that replaces nothing shown: taken as it converts, or refused.
bool Convert(QWidget* control, const QString& typed, std::string& out, size_t most, const QString& field = QString());

// Shows `message` for `control`, focuses it and returns false.
bool Refuse(QWidget* control, const QString& message);

} // namespace PageTextCheck
