#pragma once

// Another program that changes a file while this one reads it (a sync tool,
// a copy over it, a program that saves it with other contents), on a thread
// of its own after a delay: for the tests of an open that is disturbed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace anotherprogram {

using Bytes = std::vector<uint8_t>;

enum class ETouch { CutShort, WrittenAgain, WrittenOver };
constexpr int kTouches = 3;

inline const char* Name(ETouch touch)
{
    switch (touch) {
    case ETouch::CutShort: return "cut short";
    case ETouch::WrittenAgain: return "emptied and written again";
    case ETouch::WrittenOver: return "written over in place with other contents";
    }
    return "";
}

// Writes `bytes` to the file in blocks from its start, with the open flags
// `flags` besides O_WRONLY.
inline void WriteInBlocks(const std::string& path, const Bytes& bytes, int flags)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0644);
    ASSERT_GE(fd, 0) << path;
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, std::min<size_t>(65536, bytes.size() - done));
        if (wrote <= 0) {
            ADD_FAILURE() << "writing " << path << ": " << std::strerror(errno);
            break;
        }
        done += size_t(wrote);
    }
    EXPECT_EQ(::close(fd), 0) << path;
}

// The file held `bytes`: cut to `cutTo` bytes, or emptied and written with
// `bytes` again (as a copy over it writes it), or written over in place with
// `other`, a file of the same size.
inline void Touch(const std::string& path, ETouch touch, const Bytes& bytes, const Bytes& other, size_t cutTo)
{
    switch (touch) {
    case ETouch::CutShort:
        EXPECT_EQ(::truncate(path.c_str(), off_t(cutTo)), 0);
        break;
    case ETouch::WrittenAgain:
        WriteInBlocks(path, bytes, O_TRUNC);
        break;
    case ETouch::WrittenOver:
        WriteInBlocks(path, other, 0);
        break;
    }
}

// Touches the file after `delay` on a thread of its own; the thread is
// waited for as the object goes.
class CAnotherProgram
{
public:
    CAnotherProgram(std::string path, ETouch touch, Bytes bytes, Bytes other, size_t cutTo,
                    std::chrono::microseconds delay)
        : m_thread([=] {
              std::this_thread::sleep_for(delay);
              Touch(path, touch, bytes, other, cutTo);
          })
    {
    }
    ~CAnotherProgram() { m_thread.join(); }
    CAnotherProgram(const CAnotherProgram&) = delete;
    CAnotherProgram& operator=(const CAnotherProgram&) = delete;

private:
    std::thread m_thread;
};

// The same file with the second letter of every `text` in it changed to
// 'k' (or from 'k' to 'c'): another project of the same size and layout when
// `text` is part of names only (of screens, say).
inline Bytes WithTextChanged(Bytes bytes, const std::string& text)
{
    EXPECT_GE(text.size(), 2u);
    if (text.size() < 2)
        return bytes;
    for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), text.begin(), text.end())) != bytes.end();) {
        ++at;
        *at = *at == 'k' ? 'c' : 'k';
    }
    return bytes;
}

} // namespace anotherprogram
