#pragma once

#include "platform/ByteSink.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CByteWriter;

// Hands what a CByteWriter has written to a sink in parts, at the places
// where the writing says nothing written before is patched again (the end
// of a whole record: Point), once a part has filled. While the object lives,
// the writer holds only the bytes not handed over yet, and positions taken
// from it count from the last hand-over: only within a record, as patches
// use them. One writer per thread at a time.
class CByteHandOver
{
public:
    CByteHandOver(CByteWriter& writer, IByteSink& sink, size_t part);
    ~CByteHandOver();
    CByteHandOver(const CByteHandOver&) = delete;
    CByteHandOver& operator=(const CByteHandOver&) = delete;

    // Called by writing code at the end of a whole record: `writer`'s bytes
    // go to the sink when it is the writer of this thread's hand-over and
    // they fill a part.
    static void Point(CByteWriter& writer);
    // Puts whole records made elsewhere (`bytes`, left empty) where `writer`
    // stands. When it is the writer of this thread's hand-over and stands
    // at its end, what it holds and then `bytes` go to the sink as they are,
    // without a copy; otherwise `bytes` are written into it.
    static void Append(CByteWriter& writer, std::vector<uint8_t>& bytes);
    // Hands over what is left (the end of the output).
    void Rest();
    // The bytes written in all, those handed over included.
    size_t Size() const;

private:
    void HandOver();

    CByteWriter& m_writer;
    IByteSink& m_sink;
    size_t m_part;
    size_t m_handed = 0;
    CByteHandOver* m_outer;
};
