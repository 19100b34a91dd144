#pragma once

// Type codes of the values that units hand out (CUnitValue). Only the low
// 8 bits carry the code; a byte string (VT_BYTES) carries its length in
// bits 16 to 31 of the full type word.
enum ValueType : int {
    VT_NONE = 0,      // no value: unbound, or the source has no value
    VT_U8 = 1,        // 1 byte, unsigned
    VT_U16 = 2,       // 2 bytes, unsigned
    VT_TEXT = 3,      // zero-terminated characters
    VT_BYTES = 4,     // byte string, length in bits 16..31 of the type word
    VT_COLOR = 5,     // 4 bytes, COLORREF
    VT_U32 = 6,       // 4 bytes, unsigned
    VT_FLOAT = 9,     // 4 bytes, single-precision float
    VT_INT = 10,      // 4 bytes, signed
    VT_I8 = 11,       // 1 byte, signed
    VT_I16 = 12,      // 2 bytes, signed
    VT_MISSING = 14,  // no value: bad index, item not found, item without forwards
    VT_RAW = 15,      // 4 bytes: the stored field of an unbound property
    VT_ONOFF = 16,    // 4 bytes: on/off as a 32-bit int
    VT_RUNTIME = 17,  // no value: known only while the panel runs
};

// The code part of a full type word.
inline int ValueCode(int type) { return type & 0xFF; }
