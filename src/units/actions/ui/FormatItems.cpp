/*
 * Supplies the format list's texts and turns a stored code into a selection.
 */
#include "units/actions/ui/FormatItems.h"

#include <QCoreApplication>

QStringList FormatItems()
{
    return {QCoreApplication::translate("FormatItems", "Decimal"), QCoreApplication::translate("FormatItems", "Hexadecimal"),
            QCoreApplication::translate("FormatItems", "Float"), QCoreApplication::translate("FormatItems", "Unsigned")};
}

// With 4 entries, code 3 selects 3 and code 4 gives -1.
int ItemIndex(int code, int count) { return code >= 0 && code < count ? code : -1; }
