#pragma once

// Registers the pages of the data units (the text unit's data page, and the
// conditional units' and the key's pages) with the widget property-sheet
// service. Called once at start-up (and by tests that open their sheets).
void RegisterDataPages();
