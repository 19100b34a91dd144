#pragma once

#include <cstddef>

class CUnitDownloadContext;

// While it lives, adds up what the write pass of one record leaves out
// through CUnitDownloadContext::CountOnly (the bytes its size counts without
// writing them), so that the compiled screen can close the record's entry
// with as many zeros. Scopes nest per thread; a write pass that nobody counts
// leaves the bytes out.
class CCountedOnlyScope
{
public:
    explicit CCountedOnlyScope(const CUnitDownloadContext& record);
    ~CCountedOnlyScope();
    CCountedOnlyScope(const CCountedOnlyScope&) = delete;
    CCountedOnlyScope& operator=(const CCountedOnlyScope&) = delete;

    size_t Bytes() const { return m_bytes; }

    // The scope of `record` on this thread, null when none.
    static CCountedOnlyScope* Of(const CUnitDownloadContext& record);
    void Add(size_t n) { m_bytes += n; }

private:
    const CUnitDownloadContext& m_record;
    CCountedOnlyScope* m_outer;
    size_t m_bytes = 0;
};
