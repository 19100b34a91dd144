/*
 * Builds number edits for the action pages and passes the reading of them on to PageFieldCheck.
 */
#include "units/actions/ui/DecimalEdit.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "platform/ui/PropertyPage.h"

#include <QLineEdit>

QLineEdit* DecimalEdit(CPropertyPage* page, const char* id, int value)
{
    auto* edit = new QLineEdit(QString::number(value), page);
    edit->setObjectName(id);
    // textEdited follows the user's typing, not setText, so filling the edit from code leaves the
    // page unmodified.
    QObject::connect(edit, &QLineEdit::textEdited, page, [page] { page->SetModified(); });
    return edit;
}

bool ReadDecimal(QLineEdit* edit, int32_t& into, const SPropertyPageSetup& setup)
{
    return PageFieldCheck::ReadDecimal(edit, into, setup);
}

bool ReadDecimal(QLineEdit* edit, int32_t& into, long long low, long long high)
{
    return PageFieldCheck::ReadDecimal(edit, into, low, high);
}
