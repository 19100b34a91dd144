#include "model/RangeMessage.h"

#include "model/UnitServices.h"

std::string RangeMessage(const std::string& field, const std::string& low, const std::string& high)
{
    std::string what = UnitServices().LoadString(57872);
    if (what.empty())
        what = "Out of range";
    // A field name as a label shows it ("&Width:") loses its marks.
    std::string name;
    for (char c : field)
        if (c != '&')
            name += c;
    while (!name.empty() && (name.back() == ':' || name.back() == ' '))
        name.pop_back();
    return (name.empty() ? std::string() : name + ": ") + what + "! [" + low + " - " + high + "]";
}

std::string RangeMessage(const std::string& field, long long low, long long high)
{
    return RangeMessage(field, std::to_string(low), std::to_string(high));
}
