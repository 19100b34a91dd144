#pragma once

#include "model/RangeMessage.h"
#include "platform/PropertySheetRequest.h"

#include <QString>

#include <cstdint>

class QLineEdit;
class QWidget;

// The one way pages refuse a value they cannot store as typed: a message
// that names the field and its range ("Width: Out of range! [0 - 255]"),
// the focus on the control with its text selected, and the page kept open
// (its OnApply, OnWizardNext or OnKillActive returns false).
namespace PageFieldCheck {

// The field's name as its label shows it, without the marks of its
// shortcut: the label (or the check box) of its row in a form, or a label
// whose buddy it is; empty when it has none.
QString FieldName(const QWidget* control);

// Shows the message for `control` (named `field`, or by its label when
// `field` is empty), focuses it and returns false.
bool Refuse(QWidget* control, long long low, long long high, const QString& field = QString());

// The message for the text typed into `control` (a line edit, an editable
// combo box or a spin box) when it is no number of `kind`: "Station: 12abc
// is not a whole number. [0 - 31]", named by `field` or else by the
// control's label, a long text shown by its start. An empty text gets the
// range message.
QString NotANumberText(const QWidget* control, ENumberKind kind, const QString& low, const QString& high,
                       const QString& field = QString());

// Shows that message, focuses the control and returns false.
bool RefuseNotANumber(QWidget* control, ENumberKind kind, const QString& low, const QString& high,
                      const QString& field = QString());
bool RefuseNotANumber(QWidget* control, ENumberKind kind, long long low, long long high,
                      const QString& field = QString());

// The refusal of what was typed into a field that takes a whole decimal
// number in [low, high]: the message above when the text is not written as
// one ("12abc", "1.5", "0x10"), else the range message.
bool RefuseTyped(QWidget* control, long long low, long long high, const QString& field = QString());

// True when `value` lies in [low, high]; else refuses as above.
bool InRange(QWidget* control, long long value, long long low, long long high, const QString& field = QString());

// `value` for the member of `setup` that `member` points at: true when the
// setup gives the member no limit or the value lies in it (named by the
// limit's property name, else by the control's label); else refuses.
bool Accepts(QWidget* control, long long value, const SPropertyPageSetup& setup, const void* member);
// The same for a value the user may have left as the page showed it: that
// value (one read from a file may lie past the limit) is taken as it is.
bool AcceptsChange(QWidget* control, long long value, const SPropertyPageSetup& setup, const int* member);

// The number at the start of `text` in `base` (10: an optional sign and
// digits, as atoi reads; 16: hexadecimal digits after an optional "0x"),
// held at the 64-bit limits rather than wrapped; false when there is none.
bool LeadingNumber(const QString& text, int base, long long& out);

// Reads a decimal number into `into`, a member of `setup`. Only a whole
// number is taken (an optional sign and digits, blanks around it); a text
// that is anything else ("12abc", "1.5", empty) is refused with the member's
// limit (or the 32-bit range when it has none), and so is a number outside
// that limit. A refusal shows the message, focuses the edit and leaves
// `into` as it was. The number the member already holds is taken unchecked
// (a value read from a file goes back as it came).
bool ReadDecimal(QLineEdit* edit, int32_t& into, const SPropertyPageSetup& setup);

// The same against a range the page knows itself (named by the control's
// label), held to 32 bits.
bool ReadDecimal(QLineEdit* edit, int32_t& into, long long low, long long high);

} // namespace PageFieldCheck
