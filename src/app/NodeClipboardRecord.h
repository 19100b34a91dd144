#pragma once

#include "platform/OwnerList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPic;
class CTreeNode;
class CUnit;

// The record the project tree puts on the clipboard when it copies a screen,
// a window or an alarm window ("PicNodeCopy", "WinNodeCopy", "WarnNodeCopy"),
// so that another project (in this or another running editor) can paste it:
//   u16 format version (the project file's, 50)
//   the tree node record of the node with its screen and units
//   the unit records of the companion data objects its units keep in the
//   PickSave screen, one after another, without a count or an end mark
// Writer and reader derive the companions from the node's top-level units,
// rule by rule: every trend curve (key 32973) of a type-31 unit; the
// companion of every type-68 unit; of every type 80; every type-139 unit
// with the link id of a type-138 unit (as many as the reader expects
// from the 138 unit's last member); of every type 151; of every type-144 unit
// that keeps one. Then the same rules over the owners inside the top-level
// units (a chart in a group); a record without such owners ends as before.
class CNodeClipboardRecord
{
public:
    static constexpr uint16_t kFormatVersion = 50;
    // The clipboard format of a tree item kind (3 screen, 4 window, 6 alarm
    // window); null for any other kind.
    static const char* FormatOf(int itemKind);

    // The record of a leaf node with its companions from the PickSave screen
    // (null: none). Empty with the reason when the node is a folder (a
    // pasted folder would have no screen to number and open), a unit cannot
    // be written, or a unit's companions in the PickSave screen are not the
    // ones a reader would expect (the record would not read back in step).
    static std::vector<uint8_t> Write(const CTreeNode& node, const CPic* pickSave, std::string* error = nullptr);

    // What a record reads as: the new node and its companions, already
    // paired with each other under fresh numbers (trend data numbers, link
    // ids) that no unit of the PickSave screen uses.
    struct SPasted
    {
        std::unique_ptr<CTreeNode> node;
        COwnerList<CUnit> companions; // to be appended to the PickSave screen, in order
    };
    // Reads a record against the PickSave screen it will be pasted into (null:
    // an empty one). The screen is not changed. False with the reason for a
    // damaged or truncated record or a folder node.
    static bool Read(const std::vector<uint8_t>& bytes, const CPic* pickSave, SPasted& out,
                     std::string* error = nullptr);

    // The number a pasted screen takes: its own number, raised by one while
    // the folder that would hold it uses it (the ordinary folder up to 60000,
    // the system folder above).
    static int PasteNumber(int number, const CTreeNode* ordinaryFolder, const CTreeNode* systemFolder);

    // The top-level units of a template type in the node's screens, leaf by
    // leaf in list order.
    static std::vector<CUnit*> UnitsOfType(const CTreeNode& node, int templateType);
    // The owners of a template type inside the top-level units (not those
    // units themselves), leaf by leaf, unit by unit, in member order.
    static std::vector<CUnit*> NestedUnitsOfType(const CTreeNode& node, int templateType);
};
