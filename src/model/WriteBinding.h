#pragma once

class CByteWriter;
class CUnitSaveContext;
struct CUnitBinding;

// Writes one binding in the binding save form that every unit record uses,
// 4, 13 or 8 bytes (CUnit::GetBindingSaveSize):
//   bound to a variable:  i32 index of the variable unit
//   linked to a unit:     i32 -1; i32 index of the source; byte kind;
//                         i32 property index (kind 1) or item position (kind 0)
//   unbound:              i32 -1; i32 -1
// The variable is tested first. Unit indexes are not known while the record is
// written: their places are queued in the context and filled in afterwards.
void WriteBinding(CByteWriter& w, const CUnitBinding& binding, CUnitSaveContext& ctx);
