#pragma once

#include "model/Unit.h"

#include <cstdint>
#include <string>
#include <vector>

// One element of an array or value array: its own binding and its value,
// which the unit owns: 4 bytes for every kind but TEXT, `ElementLength`
// bytes (a zero-terminated text padded with zeros) for TEXT. An element
// without a buffer (empty) is read and sent as zeros.
struct ArrayItem
{
    CUnitBinding binding;
    std::vector<uint8_t> value;
};

// What the array unit (CUnitArray) and the value array (CUnitValueArray)
// share: the index with its binding, the element kind and length, the
// element table with SetElement and Resize, the parts of their records that
// carry the table, their editor drawing (a labelled dashed frame placed like
// an action) and their sheet (CPageArray and the action position page).
class CUnitArrayBase : public CUnit
{
public:
    enum ElementKind : int32_t {
        KindColor = 0,
        KindCoord,
        KindMultiState,
        KindLineStyle,
        KindLineWidth,
        KindAlignHor,
        KindAlignVer,
        KindEnum,
        KindText,
        KindBool,
        KindInt,
        KindAsc,
        KindFont,
        KindTextMode,
        KindTextType,
        KindIndex,
        KindCount,
    };
    static const char* const kKindNames[KindCount];
    // Records and the panel count elements and text lengths in 16 bits.
    static constexpr int32_t kMaxCount = 0xFFFF;
    static constexpr int32_t kMaxElementLength = 0xFFFF;
    static constexpr int kElementNameId = 104;
    static constexpr int kIndexNameId = 116;
    static constexpr int kSheetCaptionId = 57837;

    ~CUnitArrayBase() override;

    // Stores element `index`: a zero-terminated text for TEXT (the element
    // length grows for every element when the text needs more), else the 4
    // bytes at `value`. 0 for an index outside the table, a null value or a
    // text longer than the records can carry; else 1.
    virtual int SetElement(int index, const void* value);
    // Gives the table `count` zeroed, unbound elements of `kind` (variables
    // bound to the old elements are deleted); 0 and nothing changed when both
    // are as they are, or when the count or kind is out of range.
    virtual int Resize(int count, int kind);

    void Draw(CDC* dc, bool flag) override;
    void EndTrack(CWnd* view, int x, int y, int* trackMode) override;
    void TrackResize(CWnd* view, QPoint from, QPoint to, int handle) override;
    bool ShowPropertyDialog(CWnd* parent) override;
    void FoldConstantBindings() override;

    // Element i as the page shows and takes it: a TEXT element's text (up to
    // its first zero), else its 4 bytes as a signed decimal number.
    std::string ElementText(size_t i) const;

    // Bytes of one element in the download record: 1, 4, or the element length.
    int DownloadElementSize() const;
    // 5 TEXT, 4 INT and INDEX, 1 the rest.
    uint8_t SizeCode() const;
    bool IsText() const { return m_elementKind == KindText; }

    int32_t m_arrayIndex = 0;
    CUnitBinding m_indexBinding;
    int32_t m_elementKind = KindInt;
    int32_t m_elementLength = 0;
    std::vector<ArrayItem> m_items;

protected:
    // Property helpers for element i at property `first + i`.
    bool GetElementProperty(int i, void** valueField, CUnitBinding** binding);
    int ElementPropertyOf(const void* valueField) const; // -1 for none
    CUnitValue ElementPropertyValue(int i) const;
    void ListElements(std::vector<std::string>& names, std::vector<int>& kinds) const;

    // The table part of the project record: kind (u8), count, the length for
    // TEXT, then each element's value and binding.
    void SaveTable(CByteWriter& w, CUnitSaveContext& ctx) const;
    // Reads it back; false (the reader failed) for a negative or oversized
    // count or length, or a count the data cannot hold.
    bool LoadTable(CByteReader& r, CUnitLoadContext& ctx, bool bindings);
    bool LoadKind(CByteReader& r);
    bool LoadLength(CByteReader& r);
    bool LoadElements(CByteReader& r, CUnitLoadContext& ctx, int32_t count, bool bindings);
    // Size code, length, count, index (u16 each but the code) and the index
    // binding when dynamic: the download head after the base part.
    void WriteTableHead(CByteWriter& w, CUnitDownloadContext& ctx) const;
    void WriteElements(CByteWriter& w, CUnitDownloadContext& ctx) const;
    // The element bindings and the extra ones, for the dynamic flag.
    int32_t TableDynamicFlag(std::initializer_list<const CUnitBinding*> extra) const;
    // An element's bytes padded with zeros to `size`.
    std::vector<uint8_t> ElementBytes(const ArrayItem& item, size_t size) const;

private:
    void DeleteElementVariables();
};
