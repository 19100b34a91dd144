// The node clipboard record (paste of a screen or window in the project
// tree) against the project's PickSave screen, then the pasted screens as the
// editor and the compiler use them.
#include "FuzzSupport.h"

#include "app/NodeClipboardRecord.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/TreeNode.h"
#include "model/Unit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Init();
    fuzz::NewProject();
    CNodeClipboardRecord::SPasted pasted;
    if (!CNodeClipboardRecord::Read(fuzz::Bytes(data, size), ProjectNodes().PickSaveScreen(), pasted))
        return 0;
    (void)CNodeClipboardRecord::PasteNumber(pasted.node->m_pic ? pasted.node->m_pic->m_number : 1,
                                            ProjectNodes().ScreenFolder.get(), ProjectNodes().SystemScreenFolder.get());
    fuzz::UseTree(*pasted.node);
    for (auto& companion : pasted.companions)
        fuzz::UseUnit(*companion);
    return 0;
}
