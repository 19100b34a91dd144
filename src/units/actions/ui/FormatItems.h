#pragma once

#include <QStringList>

// The entries of a format list, in format code order (decimal,
// hexadecimal, float, unsigned).
QStringList FormatItems();

// The selection of a list for a stored code: -1 when the code is not one of
// its entries.
int ItemIndex(int code, int count);
