#pragma once

// Registers the pages of the conditional units and of the key with the
// widget property-sheet service (with the other data units' pages, see
// RegisterDataPages).
void RegisterKeyPages();
