/*
 * Sizes a tree of blocks, then writes it into one buffer, with each block followed by those below
 * it. CalcSize has to run on the root before Write, and again after a change to the tree, because
 * Write places blocks by the sizes stored in the nodes. A table lays out its entries itself, so
 * only their bodies are sized and written as blocks of their own.
 */
#include "compile/DownNode.h"

#include "platform/ByteWriter.h"

#include <algorithm>

CDownNode::CDownNode(DownNodeKind kind, std::vector<uint8_t> ownBytes) : m_nKind(kind), m_OwnBytes(std::move(ownBytes))
{
}

CDownNode::~CDownNode() = default;

CDownNode* CDownNode::AddChild(std::unique_ptr<CDownNode> child)
{
    child->m_pParent = this;
    m_Children.push_back(std::move(child));
    return m_Children.back().get();
}

size_t CDownNode::TableEntryLength() const
{
    // The 4 bytes are the address behind an entry's own bytes; the first entry sets the length for
    // the whole table.
    return m_Children.empty() ? 0 : m_Children.front()->m_OwnBytes.size() + 4;
}

void CDownNode::CalcSize()
{
    if (m_nKind == DownNodeRecord) {
        // Each child takes 6 bytes, a u16 count and a u32 address: 4 own bytes and two children
        // give a header of 16.
        m_nHeaderSize = m_OwnBytes.size() + 6 * m_Children.size();
        m_nTotalSize = m_nHeaderSize;
        for (const auto& child : m_Children) {
            child->CalcSize();
            m_nTotalSize += child->m_nTotalSize;
        }
        return;
    }
    // Three entries with 2 own bytes each give 3 * 6 = 18 bytes.
    m_nHeaderSize = m_Children.size() * TableEntryLength();
    m_nTotalSize = m_nHeaderSize;
    for (const auto& entry : m_Children) {
        if (entry->m_Children.empty())
            continue;
        CDownNode& body = *entry->m_Children.front();
        body.CalcSize();
        m_nTotalSize += body.m_nTotalSize;
    }
}

void CDownNode::Write(CByteWriter& out, size_t offset, uint32_t base) const
{
    if (m_nKind == DownNodeRecord) {
        const size_t own = m_OwnBytes.size();
        if (own) {
            out.Seek(offset);
            out.Bytes(m_OwnBytes.data(), own);
        }
        size_t running = 0;
        for (size_t i = 0; i < m_Children.size(); ++i) {
            const CDownNode& child = *m_Children[i];
            const size_t at = offset + m_nHeaderSize + running;
            // Writing the previous child moved the writer into the child blocks, so each turn goes
            // back to its own 6-byte slot.
            out.Seek(offset + own + 6 * i);
            // The panel reads a child's entry count here, not a byte size.
            out.U16(uint16_t(child.m_Children.size()));
            out.U32(uint32_t(base + at));
            child.Write(out, at, base);
            running += child.m_nTotalSize;
        }
        return;
    }
    // Every entry takes the stride of the first one, so an entry of another
    // length is cut or zero-padded instead of spilling into its neighbours.
    const size_t stride = TableEntryLength();
    const size_t entryLength = stride ? stride - 4 : 0;
    size_t running = 0;
    for (size_t i = 0; i < m_Children.size(); ++i) {
        const CDownNode& entry = *m_Children[i];
        const size_t at = offset + m_nHeaderSize + running;
        const size_t copy = std::min(entry.m_OwnBytes.size(), entryLength);
        out.Seek(offset + stride * i);
        out.Bytes(entry.m_OwnBytes.data(), copy);
        out.Fill(entryLength - copy);
        // An entry without a body points at where its body would lie.
        out.U32(uint32_t(base + at));
        if (!entry.m_Children.empty()) {
            const CDownNode& body = *entry.m_Children.front();
            body.Write(out, at, base);
            // Only bodies advance the position, so an entry without one shares its address with
            // the next body.
            running += body.m_nTotalSize;
        }
    }
}
