#pragma once

#include <string>

// The one message a value out of its range gets, wherever it was typed:
// "Width: Out of range! [0 - 255]", or without a field name
// "Out of range! [0 - 255]" (language string 57872 and the range in the
// field's own notation).
std::string RangeMessage(const std::string& field, const std::string& low, const std::string& high);
std::string RangeMessage(const std::string& field, long long low, long long high);

// What a field takes when the text typed into it is no number at all.
enum class ENumberKind { Whole, Decimal, Octal, Hexadecimal };

// The message for a text that is not a number of the kind the field takes,
// the text and the range the field accepts named: "Station: 12abc is not a
// whole number. [0 - 31]" (language strings 57878 to 57881; blanks around
// the text are left out). An empty text has nothing to name: it gets the
// range message above.
std::string NotANumberMessage(const std::string& field, const std::string& typed, ENumberKind kind,
                              const std::string& low, const std::string& high);

// The message for a number that the field's float holds only rounded:
// "Operand: A float cannot hold 16777217 exactly; it would be 16777216."
std::string RoundedMessage(const std::string& field, const std::string& typed, const std::string& kept);
