/*
 * Resolves a screen number and tests dialog entries, stopping at the first rule broken; a default
 * result means that all of them passed.
 */
#include "editor/ScreenEntryCheck.h"

#include "model/Pic.h"
#include "model/TreeNode.h"

int CScreenEntryCheck::ResolveScreenNumber(int number)
{
    return number == -1 ? CPic::FirstFreeNumber() : number;
}

CScreenEntryCheck::SProblem CScreenEntryCheck::CheckScreenNumber(int number, int own, const CTreeNode* screenFolder)
{
    // -1 fails here as well, so ResolveScreenNumber has to run first.
    if (number < 1)
        return {208, 209, Field::Number};
    if (screenFolder && screenFolder->IsScreenNumberUsed(number, own))
        return {210, 209, Field::Number};
    return {};
}

CScreenEntryCheck::SProblem CScreenEntryCheck::CheckAlarmWindow(const std::string& name, int width, int height,
                                                                int panelWidth, int panelHeight)
{
    if (name.empty())
        return {57692, 57693, Field::Name};
    // A window exactly as large as the panel passes.
    if (width > panelWidth)
        return {57694, 57693, Field::Width};
    if (height > panelHeight)
        return {57695, 57693, Field::Height};
    return {};
}
