#pragma once

#include <string_view>

class CUnit;

// How the template plug-ins find what they edit in a template unit: the
// library's builders name the parts (CUnit::m_name) a dialog works on, each
// family in its own <Family>Parts.h, and the plug-in looks them up by name,
// so a template stays an ordinary unit tree the user may also edit by hand.

// The first unit named `name` in the tree of `root` (the root itself, then
// its variables and members, depth first); null when there is none.
CUnit* FindTemplatePart(CUnit& root, std::string_view name);
