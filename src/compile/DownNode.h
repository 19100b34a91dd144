#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CByteWriter;

// Node kinds of the download tree.
enum DownNodeKind : int32_t
{
    DownNodeTable = 0,
    DownNodeRecord = 1,
};

// One block of the download image. The compiler builds a tree of these; the
// image layout sizes the tree once (CalcSize) and writes it into one buffer
// (Write), turning every parent-to-child link into a 32-bit address that the
// panel follows without relocation.
//
// Record node: own bytes, then per child a u16 count of the child's own
// children and a u32 address of the child's block, then the child blocks.
// Table node: per entry its own bytes and the u32 address of its body (the
// entry's first child), then the body blocks. A table's own bytes are not
// written; all entries of a table carry own bytes of the same length.
class CDownNode
{
public:
    CDownNode() = default;
    CDownNode(DownNodeKind kind, std::vector<uint8_t> ownBytes = {});
    virtual ~CDownNode();

    CDownNode(const CDownNode&) = delete;
    CDownNode& operator=(const CDownNode&) = delete;

    // Sets the child's parent, appends it and returns it.
    CDownNode* AddChild(std::unique_ptr<CDownNode> child);

    void CalcSize();
    // Writes this node's block at `offset` and every block below it behind,
    // with addresses base + offset of the target. The writer grows as needed.
    void Write(CByteWriter& out, size_t offset, uint32_t base) const;

    size_t GetTotalSize() const { return m_nTotalSize; }
    size_t GetHeaderSize() const { return m_nHeaderSize; }
    size_t GetOwnLength() const { return m_OwnBytes.size(); }

    // Built directly by the compiler's builders.
    CDownNode* m_pParent = nullptr;
    std::vector<std::unique_ptr<CDownNode>> m_Children;
    DownNodeKind m_nKind = DownNodeTable;
    std::vector<uint8_t> m_OwnBytes;

private:
    size_t TableEntryLength() const;

    size_t m_nHeaderSize = 0;
    size_t m_nTotalSize = 0;
};
