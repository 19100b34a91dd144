#pragma once

// Registers the pages of the data units (the text unit's data page, the
// conditional units' and the key's pages, the array page and the log page)
// with the widget property-sheet service. Called once at start-up (and by
// tests that open their sheets).
void RegisterDataPages();
