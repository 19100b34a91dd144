#pragma once

#include <functional>
#include <string>
#include <vector>

// Where the key page takes the names of the panel's keys: the names the
// current panel model offers, and the names of all keys in key-code order
// (a key code is the position of its name there). The function library
// answers both once it carries them; until then nothing is set and the
// lists stay empty, which the page handles as a panel without named keys.
struct SKeyNameSource
{
    std::function<bool(const std::string& panelModel, std::vector<std::string>& names)> loadKeyComboBox;
    std::function<bool(std::vector<std::string>& names)> loadAllKeyCodes;
};

SKeyNameSource& KeyNameSource();
