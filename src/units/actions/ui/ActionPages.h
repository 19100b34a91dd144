#pragma once

// Makes the action kinds' own pages known to the property-sheet service, so
// that the sheets the actions ask for find them by name. Called once at
// start-up (and by tests that open action sheets).
void RegisterActionPages();
