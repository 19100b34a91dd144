#pragma once

#include "platform/BackgroundFileWriter.h"
#include "platform/ByteSink.h"

#include <cstdint>
#include <string>
#include <vector>

// A file replaced only when what is written differs from what it holds. The
// parts a CByteWriter hands over (CByteHandOver) are compared with the
// target's bytes as they come, and dropped while they match: an unchanged
// file is never written, and its time stays. At the first part that differs
// a new file is begun as CBackgroundFileWriter writes one: the target's
// bytes up to that part (which matched) are copied into it from the target,
// and every part from there on goes to it. So the output is made once, and
// neither it nor the target is ever held whole.
class CComparingFileWriter final : public IByteSink
{
public:
    explicit CComparingFileWriter(std::string path);
    ~CComparingFileWriter() override;
    CComparingFileWriter(const CComparingFileWriter&) = delete;
    CComparingFileWriter& operator=(const CComparingFileWriter&) = delete;

    // Opens the target to compare with; a target that is missing or cannot
    // be read differs from the first byte on.
    void Open();
    // Compares a part, or queues it for the new file.
    void Take(std::vector<uint8_t>& bytes) override;
    // The end of the output: a target with more bytes differs too. False
    // with the reason when the new file could not be written; the target
    // is then as it was.
    bool Finish(std::string* error = nullptr);
    // Whether the output differs from the target (final after Finish).
    bool Changed() const { return m_differs; }
    // Finish, then replaces the target when the output differs; an
    // unchanged target is left alone.
    bool Commit(std::string* error = nullptr);
    // Drops the new file; the target stays as it was.
    void Discard();
    // Finish failed because the target could not give back the bytes that
    // matched (it was changed by something else, or could not be read
    // again): the output has to be made again to be written whole.
    bool TargetLost() const { return m_targetLost; }

private:
    // The output differs from here on: begins the new file with the
    // target's bytes that matched.
    void Differs();
    void Fail(const std::string& why);
    void CloseTarget();

    std::string m_path;
    CBackgroundFileWriter m_file;
    int m_target = -1;
    // The target's size and time when it was opened: the bytes that matched
    // are copied from it only while it is still the file that was compared.
    int64_t m_targetSize = -1;
    int64_t m_targetTime = 0;
    uint64_t m_same = 0; // output bytes found equal to the target's start
    bool m_differs = false;
    bool m_failed = false;
    bool m_finished = false;
    bool m_targetLost = false;
    std::string m_error;
    std::vector<uint8_t> m_block;
};
