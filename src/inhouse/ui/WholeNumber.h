#pragma once

#include <QString>

namespace PageFieldCheck {

// The number that is all of `text` (blanks around it aside) in `base` (10:
// an optional sign and digits; 16: hexadecimal digits after an optional
// "0x"), held at the 64-bit limits; false when the text holds anything else
// ("12abc", "1..2", an empty text), which a page refuses rather than reading
// the digits before the first other character.
bool WholeNumber(const QString& text, int base, long long& out);

} // namespace PageFieldCheck
