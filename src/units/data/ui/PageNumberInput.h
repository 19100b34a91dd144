#pragma once

#include <QString>

class QCheckBox;
class QLineEdit;
class QWidget;
struct SPropertyPageSetup;

// The number inputs of the chart and table pages: an edit holding a number,
// a check box, and the reading of an edit that leaves a value alone unless
// its text was changed.
namespace PageNumberInput {

QLineEdit* Edit(QWidget* page, const char* name, int value);
QCheckBox* Check(QWidget* page, const char* name, const QString& text, bool on);
// The edit's number; an unchanged text keeps `value` as it was. False (with
// a message, the edit focused) for a changed text that is no integer in
// [low, high].
bool ReadEdit(QLineEdit* edit, int& value, int low, int high);
// The same in the limit `setup` gives `value`, one of its members (any
// 32-bit number where it gives none).
bool ReadEdit(QLineEdit* edit, int& value, const SPropertyPageSetup& setup);

} // namespace PageNumberInput
