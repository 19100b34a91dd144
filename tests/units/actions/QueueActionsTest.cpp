/*
 * Checks the four queue actions in three ways: the bytes they send to the panel, the records they
 * save, and their property values with constant folding. Units are filled by hand, partly through
 * SetQueue, and the results are compared with byte lists in which the low byte comes first.
 * Records of older versions are built by cutting a current record at the end of the queue base's
 * part and appending the fields in their older form. The record kind adds nothing after that part,
 * so its size marks the cut.
 */
#include "units/actions/UnitActQueueLocate.h"
#include "units/actions/UnitActQueuePick.h"
#include "units/actions/UnitActQueueRecord.h"
#include "units/actions/UnitActQueueSearch.h"

#include "ActionRecordSupport.h"

#include <gtest/gtest.h>

using namespace actiontest;

namespace {

// A binding linked to property `index` (kind 1) or named item (kind 0) of `source`.
CUnitBinding Linked(CUnit* source, int kind, int index)
{
    // The binding only points at the source and does not make it a sub-unit, so the source has to
    // live as long as the binding is used.
    CUnitBinding b;
    b.SetSource(source);
    b.SetKind(kind);
    b.SetPropertyIndex(index);
    return b;
}

// The values make width, byte order and sign visible. 300 is 0x12C, so a one-byte slot shows 2C
// and a four-byte slot 2C 01 00 00; 0x01020304 has four different bytes; -1 fills its slot with
// FF.
template <class T> void SetQueue(T& q)
{
    q.m_operand = 5;
    q.m_param1 = 300; // its low byte, 44, where one byte goes
    q.m_param2 = 0x01020304;
    q.m_param3 = 7;
    q.m_param4 = -1;
}

// The queue parameters as the record, locate and pick kinds send them.
const Bytes kParams = {0x05, 0x00, 0x00, 0x00, 0x2C, 0x04, 0x03, 0x02, 0x01, 0x07, 0x00,
                       0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

// The queue base's record after the action part.
size_t ActionPart() { return CUnitRecord::ToBytes(CUnitActQueueRecord()).size() - 2 - 16 - 32; }

} // namespace

TEST(QueueActions, FactoryMakesAllFour)
{
    ExpectFactoryMakes({CUnitActQueueRecord::kTypeKey, CUnitActQueueLocate::kTypeKey, CUnitActQueuePick::kTypeKey,
                        CUnitActQueueSearch::kTypeKey});
}

TEST(QueueActions, DownloadRecordsByHand)
{
    CUnitActQueueRecord record;
    SetQueue(record);
    CUnitActQueueLocate locate;
    SetQueue(locate);
    locate.m_value1 = 9;
    locate.m_value2 = 99; // kept in the editor only
    CUnitActQueueSearch search;
    SetQueue(search);
    search.m_value1 = 1;
    search.m_value2 = 2;
    // Wider than the slot it is sent in: the expected record ends in its low byte, 03.
    search.m_value3 = 0x103;
    search.m_mode = 1;
    CUnitActQueuePick pick;
    // The mode is sent plus one, here as 05, and its value follows as 34 12. With mode 2, further
    // down, the 03 is followed directly by byte B, so the record is two bytes shorter.
    pick.m_mode = 4;
    pick.m_modeValue = 0x1234;
    pick.m_wordA = 0x0102;
    pick.m_wordC = 3;
    pick.m_byteB = 4;
    pick.m_param1 = 1;
    pick.m_byteD = 9; // the panel gets the constant 1
    pick.m_longE = 6;
    CUnitActQueuePick pickOtherMode;
    pickOtherMode.m_mode = 2;
    // The second head byte is FF for the record, locate and pick kinds even with nothing bound.
    // The search kind starts with 00 and changes to FF once a binding is set.
    ExpectDownloads({
        {"record", &record, Cat(Head(0x3D, 0xFF), kParams)},
        {"locate", &locate, Cat(Cat(Head(0x46, 0xFF), kParams), {0x09, 0x00, 0x00, 0x00})},
        {"search, unbound", &search,
         Cat(Head(0x52, 0x00), {0x05, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01, 0x07, 0x00, 0x00,
                                0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x03})},
        {"pick, mode 4", &pick,
         Cat(Head(0x3C, 0xFF), {0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x03, 0x00, 0x05, 0x34, 0x12, 0x04, 0x00,
                                0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01})},
        {"pick, mode 2", &pickOtherMode,
         Cat(Head(0x3C, 0xFF), {0x00, 0x00, 0x00, 0x00, /* word A */ 0x00, 0x00, /* word C */ 0x00, 0x00,
                                /* mode + 1 */ 0x03, /* byte B */ 0x00, 0x00, /* parameter 1 */ 0x00,
                                /* parameters 2 to 4 */ 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0x00, /* byte D */ 0x01, 0x00, /* long E */ 0x00, 0x00,
                                0x00, 0x00, 0x00, /* byte F, no companion */ 0x01, 0x01})},
    });

    // Binding the third search value makes the record dynamic and adds all
    // three binding forms.
    BindToChild(search, search.m_bindValue3, 0);
    int counted = 0;
    const Bytes bound = Download(search, &counted);
    EXPECT_EQ(bound[1], 0xFF);
    // The size counted in advance has to match what was written, children and bindings included.
    EXPECT_EQ(counted, int(bound.size()));
    // The tail is the mode (01), the low byte of the third value (03), then its binding: a 2, the
    // child's number in two bytes (01 00) and the property index (00).
    EXPECT_EQ(Bytes(bound.end() - 6, bound.end()), (Bytes{0x01, 0x03, 0x02, 0x01, 0x00, 0x00}));
}

TEST(QueueActions, RecordsRoundTripVersionsAndTruncation)
{
    CUnitActQueueRecord record;
    SetQueue(record);
    CUnitActQueueLocate locate;
    SetQueue(locate);
    locate.m_value1 = 1;
    locate.m_value2 = 2;
    locate.m_value5 = 5;
    locate.m_value7 = 7;
    CUnitActQueuePick pick;
    pick.m_mode = 3;
    pick.m_wordA = 0xABCD;
    pick.m_longE = -9;
    pick.m_noCompanion = 0;
    CUnitActQueueSearch search;
    search.m_value1 = 11;
    search.m_value2 = 22;
    search.m_value3 = 33;
    search.m_mode = 1;
    ExpectRecordsRoundTrip({&record, &locate, &pick, &search});

    // Parameter 2 is stored before parameter 1.
    const size_t action = ActionPart();
    // ActionPart finds where the queue fields start by taking 2 version bytes, 16 bytes of
    // parameters and 32 bytes for four unbound bindings off a default record. A field added to the
    // queue base changes those numbers.
    const Bytes recordBytes = CUnitRecord::ToBytes(record);
    // Eighteen bytes: version 0, then parameters 2, 1, 3 and 4 at four bytes each.
    EXPECT_EQ(Bytes(recordBytes.begin() + long(action), recordBytes.begin() + long(action) + 18),
              (Bytes{0x00, 0x00, 0x04, 0x03, 0x02, 0x01, 0x2C, 0x01, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0xFF, 0xFF,
                     0xFF, 0xFF}));
    auto back = CUnitRecord::FromBytes(recordBytes, MakeLinkable);
    // Saved at full width, unlike the single byte of the download, so 300 comes back whole.
    EXPECT_EQ(static_cast<CUnitActQueue&>(*back).m_param1, 300);
    EXPECT_EQ(static_cast<CUnitActQueue&>(*back).m_param2, 0x01020304);

    // A version 1 pick record keeps the later fields at their defaults.
    const size_t base = recordBytes.size();
    // A pick record is cut here, not the record kind's, because the type key at the front decides
    // which class is read back.
    const Bytes queueOnly = CUnitRecord::ToBytes(CUnitActQueuePick());
    Bytes v1(queueOnly.begin(), queueOnly.begin() + long(base));
    // Version 1, mode 2, word A 0x10, byte B 5, word C 0x20, then two unbound bindings.
    v1 = Cat(Cat(v1, {0x01, 0x00, 0x02, 0x10, 0x00, 0x05, 0x20, 0x00}), Cat(kUnbound, kUnbound));
    auto old = CUnitRecord::FromBytes(v1, MakeLinkable);
    ASSERT_TRUE(old);
    const auto& p = static_cast<CUnitActQueuePick&>(*old);
    EXPECT_EQ(p.m_mode, 2);
    EXPECT_EQ(p.m_wordA, 0x10);
    EXPECT_EQ(p.m_byteB, 5);
    EXPECT_EQ(p.m_wordC, 0x20);
    // From here on the values come from the constructor, since the version 1 record ends before
    // these fields.
    EXPECT_EQ(p.m_modeValue, 0xFFFF);
    EXPECT_EQ(p.m_byteD, 1);
    EXPECT_EQ(p.m_byteF, 1);
    EXPECT_EQ(p.m_longE, 0);
    EXPECT_EQ(p.GetNoCompanionFlag(), 1);
    auto pickBack = CUnitRecord::FromBytes(CUnitRecord::ToBytes(pick), MakeLinkable);
    EXPECT_EQ(static_cast<CUnitActQueuePick&>(*pickBack).GetNoCompanionFlag(), 0);

    // A version 0 locate record has no fifth value.
    const Bytes locateOnly = CUnitRecord::ToBytes(CUnitActQueueLocate());
    Bytes v0(locateOnly.begin(), locateOnly.begin() + long(base));
    v0 = Cat(v0, {0x00, 0x00});
    // Six values of four bytes each, so whichever one is read gives 0x01010101. A wrong count
    // would shift the bindings behind them.
    v0 = Cat(v0, Bytes(24, 0x01));
    for (int i = 0; i < 6; ++i)
        v0 = Cat(v0, kUnbound);
    auto oldLocate = CUnitRecord::FromBytes(v0, MakeLinkable);
    ASSERT_TRUE(oldLocate);
    // In the current layout the fifth value comes last, after the other six and their bindings,
    // which is why a version 0 record can simply end earlier.
    EXPECT_EQ(static_cast<CUnitActQueueLocate&>(*oldLocate).m_value5, 0);
    EXPECT_EQ(static_cast<CUnitActQueueLocate&>(*oldLocate).m_value1, 0x01010101);
}

TEST(QueueActions, PropertiesValuesAndFolding)
{
    CUnitActQueuePick pick;
    pick.m_operand = 1;
    pick.m_param1 = 2;
    pick.m_param2 = 3;
    pick.m_wordA = 0x1234;
    pick.m_byteD = 7;
    pick.m_longE = -4;
    // Each entry is a property index, the expected type code and the expected bits. Index 10 is
    // one past the last property and gives VT_MISSING.
    ExpectPropertyValues(pick, {{0, VT_INT, 1}, {1, VT_INT, 2}, {2, VT_INT, 3}, {3, VT_RUNTIME, 0}, {4, VT_RUNTIME, 0},
                                {5, VT_U16, 0x1234}, {6, VT_RUNTIME, 0}, {7, VT_RUNTIME, 0}, {8, VT_U8, 7},
                                {9, VT_INT, uint32_t(-4)}, {10, VT_MISSING, 0}});
    EXPECT_EQ(CUnitActQueueRecord().GetPropertyCount(), 7);
    EXPECT_EQ(CUnitActQueueLocate().GetPropertyCount(), 14);
    EXPECT_EQ(pick.GetPropertyCount(), 10);
    EXPECT_EQ(CUnitActQueueSearch().GetPropertyCount(), 8);
    EXPECT_EQ(CUnitActQueueSearch().GetPropertyValue(7).Code(), VT_RUNTIME);
    EXPECT_EQ(CUnitActQueueSearch().GetPropertyValue(8).Code(), VT_MISSING);
    EXPECT_EQ(CUnitActQueueRecord().GetPropertyValue(6).Code(), VT_RUNTIME);
    CUnitActQueueLocate locate;
    locate.m_value1 = 8;
    EXPECT_EQ(locate.GetPropertyValue(8).Bits32(), 8u);
    EXPECT_EQ(locate.GetPropertyValue(5).Code(), VT_RUNTIME);
    // A property is looked up by the address of its field, so the index does not follow the number
    // in the field's name: value 5 is property 13 and value 1 is property 8.
    EXPECT_EQ(locate.GetPropertyIndex(&locate.m_value5), 13);
    EXPECT_EQ(PropertyKinds(locate), (std::vector<int>{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 9, 9, 10}));
    EXPECT_EQ(pick.GetValue().Code(), VT_RUNTIME);
    EXPECT_EQ(CUnitActQueueSearch().GetValue().Code(), VT_NONE);

    // A constant folds at the width of its field; byte B keeps its binding.
    CUnitActQueueRecord source;
    // Needs more than 16 bits, so that folding into a narrower field visibly drops the upper part:
    // 0x2345 in a word, 0x45 in a byte.
    source.m_param1 = 0x12345;
    CUnitActQueuePick folded;
    folded.m_byteB = 3;
    folded.m_bindWordA = Linked(&source, 1, 1);
    folded.m_bindByteD = Linked(&source, 1, 1);
    folded.m_bindByteB = Linked(&source, 1, 1);
    folded.m_bindParam1 = Linked(&source, 1, 1);
    folded.FoldConstantBindings();
    EXPECT_EQ(folded.m_wordA, 0x2345);
    EXPECT_EQ(folded.m_byteD, 0x45);
    EXPECT_EQ(folded.m_param1, 0x12345);
    // Neither the value nor the binding of byte B is touched, although its source is the same
    // constant.
    EXPECT_EQ(folded.m_byteB, 3);
    EXPECT_TRUE(folded.m_bindWordA.IsEmpty());
    EXPECT_FALSE(folded.m_bindByteB.IsEmpty());

    // The search kind folds only the queue's.
    CUnitActQueueSearch search;
    // Index 40 lies beyond the source's 7 properties. The queue's binding is emptied all the same,
    // while the search kind's own binding stays.
    search.m_bindValue1 = Linked(&source, 1, 40);
    search.m_bindParam3 = Linked(&source, 1, 40);
    search.FoldConstantBindings();
    EXPECT_FALSE(search.m_bindValue1.IsEmpty());
    EXPECT_TRUE(search.m_bindParam3.IsEmpty());
}
