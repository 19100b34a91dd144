#pragma once

class CByteWriter;
class CUnitDownloadContext;
struct CUnitBinding;

// Writes one binding in the download form that the panel reads after every
// bindable value of a dynamic record, 1, 3 or 4 bytes
// (CUnit::GetBindingDownSize):
//   unbound:              byte 0
//   bound to a variable:  byte 1; u16 index of the variable unit
//   linked to a unit:     byte 2; u16 index of the source; byte property index
// The variable is tested first. Links to named items never reach a download
// record (the compile resolves them to properties first); one that does is
// written as a link with the low byte of its property index. Unit indexes are
// queued in the context and filled in once the whole record is written.
void WriteDownBinding(CByteWriter& w, const CUnitBinding& binding, CUnitDownloadContext& ctx);
