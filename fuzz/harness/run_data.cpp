// The run-data file reader (the files for the Windows CE panels and the PC
// run-time): the first byte chooses the variant and whether the panel has an
// expansion port, the next two the image length; what was read is checked,
// written and read again.
#include "FuzzSupport.h"

#include "compile/RunDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    if (size < 3)
        return 0;
    const auto variant = (data[0] & 1) ? CRunDataFile::Variant::Pc : CRunDataFile::Variant::WindowsCe;
    const bool expansion = (data[0] & 2) != 0;
    const size_t imageLength = size_t(data[1] | data[2] << 8);
    CRunDataFile::Content content;
    if (!CRunDataFile::Read(fuzz::Bytes(data + 3, size - 3), variant, imageLength, expansion, content))
        return 0;
    std::string error;
    const std::vector<uint8_t> bytes = CRunDataFile::ToBytes(content, &error);
    if (bytes.empty())
        fuzz::Fail("a run-data file the reader gave cannot be written: " + error);
    CRunDataFile::Content again;
    if (!CRunDataFile::Read(bytes, variant, imageLength, expansion, again, &error))
        fuzz::Fail("a run-data file the writer made does not read back: " + error);
    if (CRunDataFile::ToBytes(again) != bytes)
        fuzz::Fail("a run-data file read back writes other bytes");
    return 0;
}
