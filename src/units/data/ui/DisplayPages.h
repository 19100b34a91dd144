#pragma once

// Registers the pages of the display units (print, window position,
// marquee, camera, web page) with the widget property-sheet service.
// RegisterDataPages calls it.
void RegisterDisplayPages();
