#pragma once

// Registers the shapes' own property pages (line style, corners, fill) with
// the property-sheet service, so that the sheets the shapes request find
// them. Called once at start-up; calling it again changes nothing.
void RegisterShapePages();
