#pragma once

#include "inhouse/ui/Property.h"

// The library sheet without an Apply button (OK and Cancel only), for
// sheets opened from inside another sheet's page, whose values must not be
// applied before the outer sheet is.
class CNoApplySheet final : public CProperty
{
public:
    CNoApplySheet(unsigned captionId, QWidget* parent = nullptr, unsigned firstPage = 0);
    CNoApplySheet(const QString& caption, QWidget* parent = nullptr, unsigned firstPage = 0);
};
