#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CByteReader;
class CByteWriter;
class CPic;
class CTreeNode;
class CUnit;
class CUnitCompileContext;

// Screens read ahead of the project file's reader by other threads: the
// leaf node whose record starts where `r` stands (in the bytes read ahead),
// read exactly as the reader would read it there, with the offset where the
// record ends; null when none was read there.
class IScreenReadAhead
{
public:
    virtual ~IScreenReadAhead() = default;
    virtual std::unique_ptr<CTreeNode> Take(const CByteReader& r, size_t& end) = 0;
};

// While it lives, the folders this thread reads take their leaves from
// `ahead` where it has them.
class CScreenReadAheadScope
{
public:
    explicit CScreenReadAheadScope(IScreenReadAhead* ahead);
    ~CScreenReadAheadScope();
    CScreenReadAheadScope(const CScreenReadAheadScope&) = delete;
    CScreenReadAheadScope& operator=(const CScreenReadAheadScope&) = delete;

private:
    IScreenReadAhead* m_previous;
};

// Set on a thread that reads screens ahead: a step of the reading that only
// the reader itself may take (it depends on what was read before, or reads
// installation files) refuses instead, and the screen is left to the reader.
bool& ReadingAhead();
bool& ReadAheadRefused();

// A node of the project tree: a folder owning an ordered list of child nodes,
// or a leaf owning one screen. Its record (the project file and the node
// clipboard consist of them) holds the node and its whole subtree:
//   u16 L1, the name with its zero byte (absent when L1 is 0)
//   u16 L2, the second text with its zero byte (the same rule)
//   u8 leaf flag
//   leaf: the screen body; folder: u16 child count and the children's records
class CTreeNode
{
public:
    // A damaged record nesting folders deeper than this is refused rather
    // than followed down the stack; real projects nest a few levels.
    static constexpr int kMaxNesting = 64;

    CTreeNode();
    // Frees the texts; a leaf deletes its screen; every child is deleted.
    virtual ~CTreeNode();
    CTreeNode(const CTreeNode&) = delete;
    CTreeNode& operator=(const CTreeNode&) = delete;

    // ---- virtual operations, in table order (the destructor is last there)
    // The first screen of the subtree with that number, depth first.
    virtual CPic* FindScreen(int number) const;
    // Meant for folders: visits every child with the same argument; changes
    // nothing. Returns 1.
    virtual int VisitFolders(int arg);
    // CPic::Scale on every screen of the subtree.
    virtual void Scale(double sx, double sy, int mode);

    bool IsLeaf() const { return m_leaf != 0; }
    // Size of a leaf's compiled screen (which also forms the devices' poll
    // tables for it); 0 for a folder or a leaf without a screen.
    int GetCompiledSize(CUnitCompileContext& ctx) const;
    // Makes the node a leaf holding the screen (whose owner node becomes this).
    void SetScreen(std::unique_ptr<CPic> screen);
    CTreeNode* AddChild(std::unique_ptr<CTreeNode> child);

    // ---- record ---------------------------------------------------------------
    // The text's length plus its zero byte, 0 for no text.
    static int GetTextSize(const std::optional<std::string>& text);
    // The record size; -1 when a unit of the subtree cannot be written.
    int GetSaveSize() const;
    // Appends the record of the node and its subtree; false with the reason
    // when a screen cannot be written (the bytes written must be discarded).
    bool WriteToBuffer(CByteWriter& w, std::string* error = nullptr) const;
    // Reads a record into this node (`version`: the format version of the
    // file, handed on to the screen bodies). On failure (truncated or damaged
    // record, unknown unit) the reader is failed with the reason and the node
    // is left as it was.
    bool ReadFromBuffer(CByteReader& r, uint16_t version);
    // Reads the record of a leaf (a screen's node) as a folder's reader
    // would read it; false for a folder's record or a damaged one.
    bool ReadLeafRecord(CByteReader& r, uint16_t version);

    // ---- walks (children in list order, depth first) -------------------------
    // Whether some screen of the subtree has the number and it is not `except`.
    bool IsScreenNumberUsed(int number, int except) const;
    bool HasScreenNumber(int number) const;
    void CollectScreens(std::vector<CPic*>& screens) const;
    // Appends the number of every screen of the subtree; returns true.
    bool CollectNumbers(std::vector<uint32_t>& numbers) const;
    void DeviceRemoved(int port, int mode);
    void FixDeviceAddress(int mode);
    void ReplaceVariable(CUnit* from, CUnit* to);
    // False for a missing or empty list; otherwise whether a screen refers to
    // one of the numbers.
    bool ReferencesScreen(const std::vector<uint32_t>* numbers) const;
    // CPic::SaveAsTemplate on every screen of the subtree; the single results
    // are not looked at. Returns true.
    bool SaveScreensAsTemplates(const std::string& dir, const std::string& prefix, uint16_t templateNumber,
                                uint16_t version) const;
    // Whether the node is one of the direct children.
    bool HasChild(const CTreeNode* node) const;

    // ---- fields, in declaration order ---------------------------------------
    int32_t m_leaf = 0;
    std::optional<std::string> m_name;  // no text differs from an empty one in the record
    std::optional<std::string> m_text2; // the second text
    std::unique_ptr<CPic> m_pic;        // a leaf's screen
    std::vector<std::unique_ptr<CTreeNode>> m_children; // a folder's children, in display order

private:
    bool ReadRecord(CByteReader& r, uint16_t version, int depth);
    template <typename Fn> void ForEachScreen(Fn fn) const;
};
