#pragma once

#include <algorithm>
#include <string>

// Names of files, devices and macros compare as Windows compares them: equal
// when they differ only in the case of ASCII letters. Bytes above 127 (GBK
// names) compare as they are.
inline bool EqualNoCase(const std::string& a, const std::string& b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}
