#pragma once

#include <cstdint>
#include <vector>

// Where the bytes of a large output go in parts while the rest is still
// being written (CByteHandOver), so that a project being saved reaches its
// file as it is written instead of being held whole first.
class IByteSink
{
public:
    virtual ~IByteSink() = default;
    // Takes the bytes of a part; `bytes` is left empty.
    virtual void Take(std::vector<uint8_t>& bytes) = 0;
};
