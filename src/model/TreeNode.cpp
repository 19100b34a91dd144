/*
 * Writes, reads and walks the project tree. Writing and reading recurse over the same layout, and
 * a folder may get a leaf from work done by other threads, through a pointer kept per thread,
 * before it falls back to handling the child itself. Reading a record fills a separate node first
 * and moves the result over on success. Walks that visit every screen share one depth-first
 * helper, while those that stop early or are virtual recurse on their own.
 */
#include "model/TreeNode.h"

#include "model/Pic.h"
#include "model/ScreenWriteAheadScope.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace {

// The smallest node record: two empty text sizes and the leaf flag.
constexpr size_t kMinNodeRecord = 5;

void WriteText(CByteWriter& w, const std::optional<std::string>& text)
{
    const int size = CTreeNode::GetTextSize(text);
    w.U16(static_cast<uint16_t>(size));
    if (size > 0) {
        w.Bytes(*text);
        w.U8(0);
    }
}

// A text of `size` bytes whose zero byte ends it; a text without one ends
// with the stored bytes. Size 0: no text in the record.
bool ReadText(CByteReader& r, std::optional<std::string>& out)
{
    const uint16_t size = r.U16();
    // `out` stays untouched here, so the caller's earlier text survives; ReadFromBuffer relies on
    // this.
    if (size == 0)
        return r.Ok();
    std::string text = r.TextField(size);
    if (!r.Ok())
        return false;
    out = std::move(text);
    return true;
}

} // namespace

CTreeNode::CTreeNode() = default;

// Defined here because destroying `m_pic` needs the full CPic type, which the header only
// declares.
CTreeNode::~CTreeNode() = default;

// The leaf flag decides what is visited: a leaf's children and a folder's screen are passed over.
// `fn` is copied at each level, so a callback must keep its results by reference.
template <typename Fn> void CTreeNode::ForEachScreen(Fn fn) const
{
    if (m_leaf) {
        if (m_pic)
            fn(*m_pic);
        return;
    }
    for (const auto& child : m_children)
        child->ForEachScreen(fn);
}

CPic* CTreeNode::FindScreen(int number) const
{
    if (m_leaf)
        return m_pic && m_pic->m_number == number ? m_pic.get() : nullptr;
    for (const auto& child : m_children)
        if (CPic* found = child->FindScreen(number))
            return found;
    return nullptr;
}

int CTreeNode::VisitFolders(int arg)
{
    for (auto& child : m_children)
        child->VisitFolders(arg);
    return 1;
}

// The recursion goes through the virtual call, so a derived child can use its own Scale;
// ForEachScreen would bypass it.
void CTreeNode::Scale(double sx, double sy, int mode)
{
    if (m_leaf) {
        if (m_pic)
            m_pic->Scale(sx, sy, mode);
        return;
    }
    for (auto& child : m_children)
        child->Scale(sx, sy, mode);
}

// Null is allowed and gives a leaf without a screen. A screen held before is deleted.
void CTreeNode::SetScreen(std::unique_ptr<CPic> screen)
{
    m_leaf = 1;
    m_pic = std::move(screen);
    if (m_pic)
        m_pic->SetOwnerNode(this);
}

CTreeNode* CTreeNode::AddChild(std::unique_ptr<CTreeNode> child)
{
    // Nodes are held by pointer, so the returned address stays valid when the list grows.
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

// ---- record -------------------------------------------------------------------

int CTreeNode::GetTextSize(const std::optional<std::string>& text)
{
    return text ? static_cast<int>(text->size()) + 1 : 0;
}

int CTreeNode::GetSaveSize() const
{
    // Runs the real writer on a counting one, so size and record cannot drift apart; whatever
    // makes writing fail gives -1.
    CByteWriter counter = CByteWriter::Counter();
    if (!WriteToBuffer(counter))
        return -1;
    return static_cast<int>(counter.Size());
}

bool CTreeNode::WriteToBuffer(CByteWriter& w, std::string* error) const
{
    // Checked before anything is written, as the size field has 16 bits: 65534 characters plus the
    // zero make 65535 and fit, while one more would be stored as 0, meaning no text.
    for (const std::optional<std::string>* text : {&m_name, &m_text2})
        if (GetTextSize(*text) > 0xFFFF) {
            if (error)
                *error = "a tree node text is longer than 65534 bytes";
            return false;
        }
    WriteText(w, m_name);
    WriteText(w, m_text2);
    w.U8(static_cast<uint8_t>(m_leaf & 0xFF));
    if (m_leaf) {
        // A leaf without a screen has no body to write; an empty screen keeps
        // the record readable.
        if (m_pic) {
            if (m_pic->WriteToBuffer(w, error))
                return true;
            // Only the leaf adds its name; the folders above pass the reason on unchanged.
            if (error && m_name)
                *error = "\"" + *m_name + "\", " + *error;
            return false;
        }
        return CPic().WriteToBuffer(w, error);
    }
    if (m_children.size() > 0xFFFF) {
        if (error)
            *error = "a tree folder has more than 65535 children";
        return false;
    }
    w.U16(static_cast<uint16_t>(m_children.size()));
    // Looked up again in every folder of the recursion. GetSaveSize comes through here too, so an
    // active write-ahead is also asked while counting.
    IScreenWriteAhead* ahead = CScreenWriteAheadScope::Current();
    for (const auto& child : m_children) {
        if (ahead && child->m_leaf) {
            const int put = ahead->Put(w, *child, error);
            if (put == 0)
                return false;
            if (put > 0)
                continue;
        }
        if (!child->WriteToBuffer(w, error))
            return false;
    }
    return true;
}

bool CTreeNode::ReadFromBuffer(CByteReader& r, uint16_t version)
{
    // Read into a fresh node and take it over only when the whole record
    // read: a damaged record leaves this node as it was.
    CTreeNode scratch;
    // A record without a text leaves its target alone, so these copies let the node keep its
    // present texts in that case.
    scratch.m_name = m_name;
    scratch.m_text2 = m_text2;
    if (!scratch.ReadRecord(r, version, 0))
        return false;
    m_leaf = scratch.m_leaf;
    m_name = std::move(scratch.m_name);
    m_text2 = std::move(scratch.m_text2);
    // SetScreen rather than a plain move, because the screen's owner is still `scratch`, which is
    // gone after the return.
    if (scratch.m_pic)
        SetScreen(std::move(scratch.m_pic));
    // Appended behind children the node already has; the list is not cleared first.
    for (auto& child : scratch.m_children)
        m_children.push_back(std::move(child));
    return true;
}

namespace {

thread_local IScreenReadAhead* t_readAhead = nullptr;

} // namespace

CScreenReadAheadScope::CScreenReadAheadScope(IScreenReadAhead* ahead) : m_previous(t_readAhead)
{
    t_readAhead = ahead;
}

CScreenReadAheadScope::~CScreenReadAheadScope() { t_readAhead = m_previous; }

bool& ReadingAhead()
{
    thread_local bool ahead = false;
    return ahead;
}

bool& ReadAheadRefused()
{
    thread_local bool refused = false;
    return refused;
}

// Reads straight into this node, without ReadFromBuffer's separate one, so a false result can
// leave it partly filled.
bool CTreeNode::ReadLeafRecord(CByteReader& r, uint16_t version)
{
    // A leaf is read at the first level below the folders.
    return ReadRecord(r, version, 1) && m_leaf;
}

bool CTreeNode::ReadRecord(CByteReader& r, uint16_t version, int depth)
{
    // The record read first is depth 0, so depth 64 is still accepted and 65 fails.
    if (depth > kMaxNesting) {
        r.Fail("tree nodes nested deeper than " + std::to_string(kMaxNesting) + " levels");
        return false;
    }
    if (!ReadText(r, m_name) || !ReadText(r, m_text2))
        return false;
    m_leaf = r.U8();
    if (!r.Ok())
        return false;
    if (m_leaf) {
        auto screen = std::make_unique<CPic>();
        if (!screen->ReadFromBuffer(r, version))
            return false;
        SetScreen(std::move(screen));
        return true;
    }
    const uint16_t count = r.U16();
    // A child takes at least 2 + 2 + 1 = 5 bytes, so a count of 1000 needs 5000; a damaged count
    // is meant to fail here, before the loop.
    if (!r.Ok() || !r.CanHold(count, kMinNodeRecord))
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        // In a folder at depth 64 the children would be at 65, so nothing is taken ahead and the
        // normal read below refuses them.
        if (t_readAhead && depth + 1 <= kMaxNesting) {
            size_t end = 0;
            if (std::unique_ptr<CTreeNode> read = t_readAhead->Take(r, end)) {
                // Take cannot move the reader, it only reports the end: from position 100 with end
                // 340, 240 bytes are skipped to reach the next child.
                r.Skip(end - r.Pos());
                m_children.push_back(std::move(read));
                continue;
            }
        }
        auto child = std::make_unique<CTreeNode>();
        if (!child->ReadRecord(r, version, depth + 1))
            return false;
        m_children.push_back(std::move(child));
    }
    return true;
}

// ---- walks ------------------------------------------------------------------------

bool CTreeNode::IsScreenNumberUsed(int number, int except) const
{
    // With number and `except` both 5 the answer is false without a search, even if several
    // screens have number 5.
    return number != except && HasScreenNumber(number);
}

// Uses the virtual FindScreen, so an override changes this answer and that of IsScreenNumberUsed.
bool CTreeNode::HasScreenNumber(int number) const { return FindScreen(number) != nullptr; }

void CTreeNode::CollectScreens(std::vector<CPic*>& screens) const
{
    ForEachScreen([&](CPic& pic) { screens.push_back(&pic); });
}

bool CTreeNode::CollectNumbers(std::vector<uint32_t>& numbers) const
{
    ForEachScreen([&](CPic& pic) { numbers.push_back(static_cast<uint32_t>(pic.m_number)); });
    return true;
}

void CTreeNode::DeviceRemoved(int port, int mode)
{
    ForEachScreen([&](CPic& pic) { pic.DeviceRemoved(port, mode); });
}

void CTreeNode::FixDeviceAddress(int mode)
{
    ForEachScreen([&](CPic& pic) { pic.FixDeviceAddress(mode); });
}

void CTreeNode::ReplaceVariable(CUnit* from, CUnit* to)
{
    // A null `to` changes nothing, so this cannot be used to clear references.
    if (!from || !to)
        return;
    ForEachScreen([&](CPic& pic) { pic.ReplaceVariable(from, to); });
}

bool CTreeNode::ReferencesScreen(const std::vector<uint32_t>* numbers) const
{
    if (!numbers || numbers->empty())
        return false;
    if (m_leaf)
        return m_pic && m_pic->ReferencesScreen(numbers);
    for (const auto& child : m_children)
        if (child->ReferencesScreen(numbers))
            return true;
    return false;
}

bool CTreeNode::SaveScreensAsTemplates(const std::string& dir, const std::string& prefix, uint16_t templateNumber,
                                       uint16_t version) const
{
    ForEachScreen([&](CPic& pic) { pic.SaveAsTemplate(dir, prefix, templateNumber, version); });
    return true;
}

bool CTreeNode::HasChild(const CTreeNode* node) const
{
    // Compares addresses only and never follows `node`.
    for (const auto& child : m_children)
        if (child.get() == node)
            return true;
    return false;
}
