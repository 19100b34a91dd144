#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A regular file's bytes mapped read-only, for a reader that goes through
// them once (a project being opened): the pages it has passed can be given
// back as it goes, so the file's bytes do not stay resident beside what is
// made of them. A page given back stays in the system's file cache, and a
// read of it again brings it back as it was.
//
// Another program may shorten the file while it is mapped. A read of a page
// that is then past its end no longer stops the program: it reads zeros,
// and Changed() says so afterwards, so that what was read is refused. A
// file written over in place (same size, new bytes) is told by its time
// (Written): the pages not yet read show the new bytes beside the old ones.
class CMappedFile
{
public:
    CMappedFile() = default;
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // Maps the whole of `path` when it is a regular file of 1 to `maxSize`
    // bytes that can be opened and mapped; false otherwise (with nothing
    // mapped), and the caller reads the file the ordinary way, which says
    // what is wrong with it.
    bool Map(const std::string& path, size_t maxSize);

    const uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    // A read met a page past the file's end: the file was shortened while
    // it was mapped, and the bytes read are not the file's.
    bool Changed() const;
    // The file's size or modification time is no longer what it was when
    // it was mapped: another program wrote it meanwhile (over in place, or
    // shorter or longer), and the bytes read need not be the file's.
    bool Written() const;

    // True when [data, data + size) lies in a file mapped by this class.
    static bool IsMapped(const uint8_t* data, size_t size);
    // Gives back the whole pages within [from, to), which must lie in a
    // mapped file (IsMapped) and which the caller has read for good: they no
    // longer count to the program's memory. Also the page `from` falls in
    // when the bytes before `from` in it were passed to Release already, and
    // the pages after `to` that were given back before and read again since.
    static void Release(const uint8_t* from, const uint8_t* to);
    // The bytes given back so far, in all, each page once (tests).
    static size_t ReleasedInAll();

private:
    void Unmap();

    uint8_t* m_data = nullptr;
    size_t m_size = 0;
    int m_slot = -1;
    // The file stays open while it is mapped, to look at it again (Written).
    int m_fd = -1;
    int64_t m_mappedSize = 0;
    int64_t m_mappedTimeSec = 0;
    int64_t m_mappedTimeNsec = 0;
    // What the readers passed of each page (Release).
    std::unique_ptr<std::atomic<uint16_t>[]> m_passed;
};
