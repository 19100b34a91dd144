#pragma once

class CUnit;

// Makes the data objects a template unit just placed needs beside it (a store of its own in
// the PickSave screen, linked by number), where its template asks for them.
void CreateCompanions(CUnit& unit);
