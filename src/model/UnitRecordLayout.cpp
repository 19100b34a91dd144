#include "model/UnitRecordLayout.h"

namespace UnitRecord {

void WriteForm(CByteWriter& w, ERecordForm form, uint32_t v)
{
    switch (form) {
    case ERecordForm::I32:
    case ERecordForm::U32:
    case ERecordForm::Color: w.U32(v); break;
    case ERecordForm::U16:
    case ERecordForm::Version: w.U16(uint16_t(v)); break;
    case ERecordForm::U8: w.U8(uint8_t(v)); break;
    default: break;
    }
}

uint32_t ReadForm(CByteReader& r, ERecordForm form)
{
    switch (form) {
    case ERecordForm::I32:
    case ERecordForm::U32:
    case ERecordForm::Color: return r.U32();
    case ERecordForm::U16:
    case ERecordForm::Version: return r.U16();
    case ERecordForm::U8: return r.U8();
    default: return 0;
    }
}

} // namespace UnitRecord
