#pragma once

#include "model/UnitBinding.h"
#include "platform/SmallList.h"

#include <cstdint>
#include <vector>

// `DataType`: what a variable holds. The six values are exclusive bits, so a
// device area can list the types it accepts as one mask.
enum : uint8_t {
    TYPE_BIT = 1,
    TYPE_BYTE = 2,
    TYPE_WORD = 4,
    TYPE_DWORD = 8,
    TYPE_REGS = 16,
    TYPE_BYTE_3 = 32,
};

// `AddressFieldMask`: which address fields a comparison or a copy looks at.
enum AddressFieldMask : int {
    ADDR_UNITTYPE = 0x001,
    ADDR_OBJECTTYPE = 0x002,
    ADDR_DATATYPE = 0x004,
    ADDR_STATIONNO = 0x008,
    ADDR_VIRSTANO = 0x010,
    ADDR_ISOUT = 0x020,
    ADDR_REGNUMBER = 0x040, // compared only for register blocks
    ADDR_COMNO = 0x080,
    ADDR_SEGVALUE = 0x100,  // the whole component array
    ADDR_UNITKEY = 0x200,   // the unit type key, and a WRITE unit's value text
    // Replacing a variable: every field but the data type and the unit key.
    ADDR_REPLACE_MASK = 0xFDFB,
    ADDR_ALL_MASK = 0xFFFF,
};

// `UnitType`: the access kinds, which are the kinds of the device areas.
enum : uint8_t {
    VAR_KIND_BIT = 0,
    VAR_KIND_REG = 1,
    VAR_KIND_REGS = 2,
    VAR_KIND_BITS = 3,
};

// The panel reads a data type as the number of times its bit can be halved
// while it is 2 or more, plus 1 (so 0 gives 1 too).
inline uint8_t DownloadDataTypeCode(uint8_t dataType)
{
    uint8_t code = 1;
    for (unsigned v = dataType; v >= 2; v >>= 1)
        ++code;
    return code;
}

// A place in a device that the panel reads or writes: a bit or register of
// the panel itself (`IsOut` 0), of the device on one of its serial ports or
// of a network device (`ComNO`, the address numbering of ports). Every
// variable unit owns one.
//
// `SegValue` and `IndexBindings` always have the same length, 1 or 2:
// component 0 is the register or bit number, component 1 the sub-address
// (such as the bit within a register) when the device area has one.
struct VarAddress
{
    VarAddress() = default;
    // A copy has copies of the index bindings.
    VarAddress(const VarAddress&) = default;
    VarAddress& operator=(const VarAddress&) = delete;
    VarAddress(VarAddress&&) noexcept = default;
    VarAddress& operator=(VarAddress&&) noexcept = default;

    uint8_t UnitType = VAR_KIND_BIT;
    uint8_t ObjectType = 0;
    uint8_t DataType = TYPE_BIT;
    int32_t StationNO = 1;
    int32_t VirStaNO = 0;
    // Binds the station number (property 0) to a variable or another unit.
    CUnitBinding StationBinding;
    // One binding per component (property i + 1); the variable units they
    // name live in the unit's variables list. Both lists keep their one or
    // two entries inside the address, where their places stay while the
    // unit lives: a project holds many variables, and each would otherwise
    // take blocks of its own for them.
    CSmallList<CUnitBinding, 2> IndexBindings;
    int32_t IsOut = 1;
    int32_t RegNumber = 1;
    int32_t ComNO = 1;
    CSmallList<uint32_t, 2> SegValue;
};
