#pragma once

#include <cstdint>
#include <string_view>

class CUnit;
class CUnitVar;

// How the template plug-ins find what they edit in a template unit: the
// library's builders name the parts (CUnit::m_name) a dialog works on, each
// family in its own <Family>Parts.h, and the plug-in looks them up by name,
// so a template stays an ordinary unit tree the user may also edit by hand.

// The first unit named `name` in the tree of `root` (the root itself, then
// its variables and members, depth first); null when there is none.
CUnit* FindTemplatePart(CUnit& root, std::string_view name);

// Points `var` at `number` in the panel's own memory (not a device's): the
// area `area` holding `dataType` values of the access kind `kind`, station 0,
// `count` registers, one component whatever the device the new variable was
// fitted to. Every family's default addresses are made this way.
void SetPanelAddress(CUnitVar& var, uint8_t kind, uint8_t area, uint8_t dataType, uint32_t number, int32_t count = 1);
