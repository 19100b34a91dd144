#pragma once

#include "platform/PropertySheetRequest.h"

// What the password-level action gives its page ("CPagePassword"): the
// level, 0 when no password is required.
struct SPagePasswordSetup final : SPropertyPageSetup
{
    int level = 0;
};
