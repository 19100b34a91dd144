#pragma once

class CPic;
class CUnit;

// Makes the data objects a template unit just placed needs beside it (a store of its own in
// the PickSave screen, linked by number), where its template asks for them.
void CreateCompanions(CUnit& unit);

// Gives every template unit in the tree of a unit just inserted on a screen (from a unit template
// file or the gallery, whose files carry no data objects) numbers of its own and the data objects
// it keeps, as if it had been placed and its dialog closed with OK: it never pairs with the
// stores of the unit it was saved from.
void AdoptInsertedCompanions(CUnit& unit);

// The same for every unit of a screen just read from a screen template file (a new alarm, print
// or ordinary window or screen), once the screen is part of the project: a chart saved with the
// template gets numbers and stores of its own instead of those of the project it was saved from.
void AdoptLoadedCompanions(CPic& screen);
