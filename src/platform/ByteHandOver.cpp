#include "platform/ByteHandOver.h"

#include "platform/ByteWriter.h"

#include <algorithm>
#include <vector>

namespace {

thread_local CByteHandOver* t_current = nullptr;

// Records made elsewhere join fewer bytes than this in the writer instead
// of following them to the sink as a part of their own.
constexpr size_t kSmall = size_t(64) << 10;

} // namespace

CByteHandOver::CByteHandOver(CByteWriter& writer, IByteSink& sink, size_t part)
    : m_writer(writer)
    , m_sink(sink)
    , m_part(std::max<size_t>(part, 1))
    , m_outer(t_current)
{
    t_current = this;
    m_writer.Reserve(m_part + m_part / 4);
}

CByteHandOver::~CByteHandOver() { t_current = m_outer; }

void CByteHandOver::Point(CByteWriter& writer)
{
    CByteHandOver* current = t_current;
    if (!current || &current->m_writer != &writer || writer.IsCounting())
        return;
    if (writer.Size() >= current->m_part && writer.Pos() == writer.Size())
        current->HandOver();
}

void CByteHandOver::Append(CByteWriter& writer, std::vector<uint8_t>& bytes)
{
    CByteHandOver* current = t_current;
    if (!current || &current->m_writer != &writer || writer.IsCounting() || writer.Pos() != writer.Size()) {
        writer.Bytes(bytes.data(), bytes.size());
        bytes.clear();
        return;
    }
    if (bytes.empty())
        return;
    // What the writer holds goes first. A few bytes (a folder's head) are
    // not worth a part of their own: the records join them in the writer.
    if (writer.Size() > 0 && writer.Size() < kSmall) {
        writer.Bytes(bytes.data(), bytes.size());
        bytes.clear();
        if (writer.Size() >= current->m_part)
            current->HandOver();
        return;
    }
    if (writer.Size() > 0)
        current->HandOver();
    current->m_handed += bytes.size();
    current->m_sink.Take(bytes);
    bytes.clear();
}

void CByteHandOver::HandOver()
{
    std::vector<uint8_t> bytes = m_writer.Take();
    m_handed += bytes.size();
    m_sink.Take(bytes);
    // A new buffer with the same room; the heap gives back the block a part
    // written before left, whose pages are there already.
    m_writer = CByteWriter();
    m_writer.Reserve(m_part + m_part / 4);
}

void CByteHandOver::Rest()
{
    if (m_writer.Size() > 0)
        HandOver();
}

size_t CByteHandOver::Size() const { return m_handed + m_writer.Size(); }
