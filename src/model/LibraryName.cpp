/*
 * Reduces a library path to a base name used as a key; only ASCII letters are folded, so the
 * locale has no influence.
 */
#include "model/LibraryName.h"

std::string CLibraryName::KeyOf(std::string_view file)
{
    if (const size_t slash = file.find_last_of("\\/"); slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    if (const size_t dot = file.rfind('.'); dot != std::string_view::npos && dot > 0)
        file = file.substr(0, dot);
    std::string key(file);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return key;
}
