#pragma once

// Registers the pages of the conditional units and of the key with the
// widget property-sheet service.
void RegisterKeyPages();
