#pragma once

#include <cstdint>

class CPropertyPage;
class QLineEdit;

// An edit with a decimal number, named by its control id; typing marks the
// page modified.
QLineEdit* DecimalEdit(CPropertyPage* page, const char* id, int value);

// Reads a decimal number; a text that is not one leaves the number as it was.
void ReadDecimal(const QLineEdit* edit, int32_t& into);
