#pragma once

#include <cstdint>

class CPropertyPage;
struct SPropertyPageSetup;
class QLineEdit;

// An edit with a decimal number, named by its control id; typing marks the
// page modified.
QLineEdit* DecimalEdit(CPropertyPage* page, const char* id, int value);

// Reads the whole decimal number typed into the edit into a member of the
// page's setup, checked against the limit the setup gives it: false (with
// the field's message, the focus on the edit and the member as it was) for
// a text that is not one whole number and for a number the action cannot
// keep as typed (see PageFieldCheck::ReadDecimal).
bool ReadDecimal(QLineEdit* edit, int32_t& into, const SPropertyPageSetup& setup);
// The same against a range the page knows itself.
bool ReadDecimal(QLineEdit* edit, int32_t& into, long long low, long long high);
