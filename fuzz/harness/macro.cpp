// The macro readers: a ".FCX" file (import), the "MACRO_COPY_FLAG" clipboard
// block (paste) and the macro section of a project file. The first byte
// chooses; what was read is written and read again.
#include "FuzzSupport.h"

#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

// Picks a reader by the first byte and passes it the remaining bytes, with a new empty project
// opened beforehand. Input that a reader refuses ends the run quietly. Accepted input is written,
// read back and written again, and any difference between the two writes aborts through Fail.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    if (size < 1)
        return 0;
    fuzz::NewProject();
    const std::vector<uint8_t> bytes = fuzz::Bytes(data + 1, size - 1);
    // The remainder picks the case, so a first byte of 4 gives 1, the paste.
    switch (data[0] % 3) {
    case 0:
        if (std::unique_ptr<CMacroFunc> f = CMacroFunc::FromFcx(bytes)) {
            const std::vector<uint8_t> fcx = f->ToFcx();
            std::unique_ptr<CMacroFunc> again = CMacroFunc::FromFcx(fcx);
            // Compares with the writer's first output, not with the input, which may hold the same
            // macro in other bytes.
            if (!again || again->ToFcx() != fcx)
                fuzz::Fail("a macro file the writer made does not read back the same");
        }
        break;
    case 1:
        if (CMacroFunc* f = GetMacroManager()->PasteRecord(bytes)) {
            const std::vector<uint8_t> record = f->ToRecord();
            std::unique_ptr<CMacroFunc> again = CMacroFunc::FromRecord(record);
            if (!again || again->ToRecord() != record)
                fuzz::Fail("a macro record the writer made does not read back the same");
        }
        break;
    default: {
        CByteReader r(bytes);
        if (GetMacroManager()->LoadFromBuffer(r)) {
            CByteWriter first;
            GetMacroManager()->Save(first);
            // Empties the shared manager so that the second Save can only show what the second
            // load brought in.
            GetMacroManager()->RemoveAll();
            CByteReader again(first.Buffer());
            if (!GetMacroManager()->LoadFromBuffer(again))
                fuzz::Fail("a macro section the writer made does not read back");
            CByteWriter second;
            GetMacroManager()->Save(second);
            if (second.Buffer() != first.Buffer())
                fuzz::Fail("a macro section read back writes other bytes");
        }
        break;
    }
    }
    return 0;
}
