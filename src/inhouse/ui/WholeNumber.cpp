/*
 * Checks the whole trimmed text character by character before LeadingNumber converts it, so a
 * number with other text after it is refused instead of cut short.
 */
#include "inhouse/ui/WholeNumber.h"

#include "inhouse/ui/PageFieldCheck.h"

namespace PageFieldCheck {

bool WholeNumber(const QString& text, int base, long long& out)
{
    const QString t = text.trimmed();
    int i = 0;
    if (base == 10 && t.size() > 1 && (t[0] == '-' || t[0] == '+'))
        i = 1;
    // A bare "0x" is too short to count as a prefix, so its x fails the digit check below.
    if (base == 16 && t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'))
        i = 2;
    if (i >= t.size())
        return false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i].toLower();
        const bool digit = (c >= '0' && c <= '9') || (base == 16 && c >= 'a' && c <= 'f');
        if (!digit)
            return false;
    }
    return LeadingNumber(t, base, out);
}

} // namespace PageFieldCheck
