/*
 * Both constructors build the ordinary sheet and then hide its Apply button, for a caption id or
 * text.
 */
#include "inhouse/ui/NoApplySheet.h"

CNoApplySheet::CNoApplySheet(unsigned captionId, QWidget* parent, unsigned firstPage)
    : CProperty(captionId, parent, firstPage)
{
    SetApplyButtonVisible(false);
}

CNoApplySheet::CNoApplySheet(const QString& caption, QWidget* parent, unsigned firstPage)
    : CProperty(caption, parent, firstPage)
{
    SetApplyButtonVisible(false);
}
