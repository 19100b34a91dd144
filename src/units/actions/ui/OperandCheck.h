#pragma once

#include <string>

class QLineEdit;
struct SPropertyPageSetup;

// The check of an action's constant operand typed into a page, before the
// page stores it: the text the page showed goes back as it came (a value read
// from a file included); any other text must be one number the operand's
// format reads in the form the page uses (prefixed or plain, see
// COperandText) and, where the setup gives the operand a narrower limit, lie
// in it. Else the field's message names it and what it takes ("First
// operand: Out of range! [-2147483648 - 2147483647]", or for a text that is
// no number in the format "First operand: 12abc is not a whole number.
// [...]"), the focus goes to the edit and the answer is false.
namespace OperandCheck {

// `shown` is the setup's text member while it still holds what the page
// showed (its limit is looked up by its address).
bool Accepts(QLineEdit* edit, int format, bool prefixed, const SPropertyPageSetup& setup, const std::string& shown);

// The same for an operand whose limit the page knows itself.
bool Accepts(QLineEdit* edit, int format, bool prefixed, const std::string& shown);

// The same for a text read whatever the page showed: its format was changed
// since, and the shown text would stand for other bits.
bool Accepts(QLineEdit* edit, int format, bool prefixed);

} // namespace OperandCheck
