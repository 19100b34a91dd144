#pragma once

#include <string>

class CByteWriter;
class CTreeNode;

// Screens written ahead of the project file's writer by other threads: puts
// the record of `leaf`, a folder's child, where `w` stands, exactly as the
// leaf would write it there. 1: put; 0: it cannot be written (`error` says
// why, as the leaf's own writing would); -1: not made ahead, the folder
// writes the leaf itself.
class IScreenWriteAhead
{
public:
    virtual ~IScreenWriteAhead() = default;
    virtual int Put(CByteWriter& w, const CTreeNode& leaf, std::string* error) = 0;
};

// While it lives, the folders this thread writes take their leaves' records
// from `ahead`.
class CScreenWriteAheadScope
{
public:
    explicit CScreenWriteAheadScope(IScreenWriteAhead* ahead);
    ~CScreenWriteAheadScope();
    CScreenWriteAheadScope(const CScreenWriteAheadScope&) = delete;
    CScreenWriteAheadScope& operator=(const CScreenWriteAheadScope&) = delete;

    // The one of this thread; null outside a scope.
    static IScreenWriteAhead* Current();

private:
    IScreenWriteAhead* m_previous;
};
