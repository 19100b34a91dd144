#pragma once

#include <string>

// The one message a value out of its range gets, wherever it was typed:
// "Width: Out of range! [0 - 255]", or without a field name
// "Out of range! [0 - 255]" (language string 57872 and the range in the
// field's own notation).
std::string RangeMessage(const std::string& field, const std::string& low, const std::string& high);
std::string RangeMessage(const std::string& field, long long low, long long high);
