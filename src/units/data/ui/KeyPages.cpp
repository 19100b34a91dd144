/*
 * Forwards to RegisterDataPages, so calling both registers the pages twice.
 */
#include "units/data/ui/KeyPages.h"

#include "units/data/ui/DataPages.h"

void RegisterKeyPages() { RegisterDataPages(); }
