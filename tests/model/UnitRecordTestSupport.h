#pragma once

// Unit records built by hand, field by field from the record layout, at
// every version: a tree of units with variables, members, items, bindings
// and links, for the record tests.

#include "TestUnits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace unitrecordtest {

using namespace testunits;

struct Fields
{
    int display = 1, flags = 0, templ = -1, lock = 0;
    int width = 0, height = 0, x = 0, y = 0;
    int link1 = 0, link2 = 0;
    std::string name;
    int layout = 1;
    double fx = 0, fy = 0, fw = 0, fh = 0;
};

// The values a record of that version can carry; the rest stays at the
// constructor values.
inline Fields Surviving(Fields f, int v)
{
    if (v < 3)
        f.flags = 0;
    else if (v == 3)
        f.flags &= 0xFF;
    if (v < 5)
        f.link1 = f.link2 = 0;
    if (v < 6) {
        f.layout = 1;
        f.fx = f.fy = f.fw = f.fh = 0;
    }
    if (v < 7)
        f.name.clear();
    return f;
}

struct Builder
{
    int v;
    ByteBuilder b;

    void Head(uint32_t key) { b.u32(key).u16(uint16_t(v)); }
    void VarCount(unsigned n) { v >= 8 ? b.u16(n) : b.u8(n); }
    void SubCount(unsigned n) { v >= 2 ? b.u16(n) : b.u8(n); }
    void ItemCount(unsigned n) { v >= 4 ? b.u32(n) : b.u8(n); }
    void Tail(const Fields& f)
    {
        b.u8(f.display);
        if (v >= 4)
            b.i32(f.flags);
        else if (v == 3)
            b.u8(f.flags);
        b.i32(f.templ).u8(f.lock).i32(f.width).i32(f.height).i32(f.x).i32(f.y);
        if (v >= 5)
            b.i32(f.link1).i32(f.link2);
        if (v >= 7)
            b.u8(unsigned(f.name.size() + 1)).text(f.name).u8(0);
        if (v >= 6)
            b.u8(f.layout).dbl(f.fx).dbl(f.fy).dbl(f.fw).dbl(f.fh);
    }
    // Binding save form; versions 1 to 3 the 5-byte form with combined indexes.
    void Unbound()
    {
        if (v >= 4)
            b.i32(-1).i32(-1);
        else
            b.u8(0xFF).u8(0xFF).u8(0).u8(0).u8(0);
    }
    void Var(int unit)
    {
        if (v >= 4)
            b.i32(unit);
        else
            b.u8(unit).u8(0xFF).u8(0).u8(0).u8(0);
    }
    void Link(int unit, int kind, int index, int sourcePropertyCount)
    {
        if (v >= 4)
            b.i32(-1).i32(unit).u8(kind).i32(index);
        else
            b.u8(0xFF).u8(unit).u8(kind).u8(kind == 0 ? sourcePropertyCount + index : index).u8(0);
    }
    // Item source; the old form keeps the item index in its own byte.
    void ItemSourceUnbound() { Unbound(); }
    void ItemSourceVar(int unit) { Var(unit); }
    void ItemSourceLink(int unit, int kind, int index)
    {
        if (v >= 4)
            b.i32(-1).i32(unit).u8(kind).i32(index);
        else
            b.u8(0xFF).u8(unit).u8(kind).u8(kind == 1 ? index : 0).u8(kind == 0 ? index : 0);
    }
    void ItemHead(const std::string& name, int kind) { b.u16(unsigned(name.size() + 1)).text(name).u8(0).i32(kind); }
    struct Fwd
    {
        int kind, unit, index;
    };
    void Forwards(std::initializer_list<Fwd> list)
    {
        v >= 4 ? b.u32(uint32_t(list.size())) : b.u8(unsigned(list.size()));
        for (const Fwd& f : list) {
            b.u8(f.kind);
            if (v >= 4)
                b.i32(f.unit).i32(f.index);
            else
                b.u8(f.unit).u8(f.index);
        }
    }
};

struct TreeValues
{
    Fields top, var, child, leaf;
};

inline TreeValues SampleValues()
{
    TreeValues t;
    t.top.display = 1;
    t.top.flags = 0x41; // hidden and a value this system never sets: kept whole
    t.top.templ = 0x7FFF001F;
    t.top.lock = 1;
    t.top.width = 120, t.top.height = 80, t.top.x = 10, t.top.y = -20;
    t.top.link1 = 7, t.top.link2 = 8;
    t.top.name = "Top";
    t.top.layout = 0;
    t.top.fx = 0.25, t.top.fy = 0.5, t.top.fw = 0.125, t.top.fh = 1.0;
    t.var.display = 0;
    t.var.name = "V";
    t.child.width = 30, t.child.height = 20, t.child.x = 1, t.child.y = 2;
    t.child.name = "Child";
    t.child.flags = 1;
    t.leaf.width = 5, t.leaf.height = 6;
    return t;
}

inline TreeValues SurvivingValues(const TreeValues& t, int v)
{
    return {Surviving(t.top, v), Surviving(t.var, v), Surviving(t.child, v), Surviving(t.leaf, v)};
}

// Unit 0 Top (Rect) owns variable unit 1 (Var, class field 77) and member
// unit 2 Child (Rect), which owns member unit 3 (Rect).
//   Child: item "Inner" (kind 0), no source, forward to the width of unit 3;
//          x bound to variable 1, y linked to property 2 of unit 0,
//          width unbound, height linked to item 0 of unit 0.
//   Top:   item "Pos"  (kind 1) bound to variable 1, forwards to x of unit 2
//                      and to item 0 of unit 2;
//          item "Link" (kind 0) linked to property 1 of unit 2;
//          item "Via"  (kind 5) linked to item 0 of unit 2;
//          x unbound, y bound to variable 1, width linked to property 0 of
//          unit 3, height unbound.
inline std::vector<uint8_t> BuildTree(int v, const TreeValues& t)
{
    Builder B{v, {}};
    B.Head(kRectKey);
    B.VarCount(1);
    {
        B.Head(kVarKey);
        B.VarCount(0);
        B.SubCount(0);
        B.ItemCount(0);
        B.Tail(t.var);
        for (int i = 0; i < 4; ++i)
            B.Unbound();
        B.b.i32(77);
    }
    B.SubCount(1);
    {
        B.Head(kRectKey);
        B.VarCount(0);
        B.SubCount(1);
        {
            B.Head(kRectKey);
            B.VarCount(0);
            B.SubCount(0);
            B.ItemCount(0);
            B.Tail(t.leaf);
            for (int i = 0; i < 4; ++i)
                B.Unbound();
        }
        B.ItemCount(1);
        B.ItemHead("Inner", 0);
        B.ItemSourceUnbound();
        B.Forwards({{1, 3, 3}});
        B.Tail(t.child);
        B.Var(1);
        B.Link(0, 1, 2, 4);
        B.Unbound();
        B.Link(0, 0, 0, 4);
    }
    B.ItemCount(3);
    B.ItemHead("Pos", 1);
    B.ItemSourceVar(1);
    B.Forwards({{1, 2, 0}, {0, 2, 0}});
    B.ItemHead("Link", 0);
    B.ItemSourceLink(2, 1, 1);
    B.Forwards({});
    B.ItemHead("Via", 5);
    B.ItemSourceLink(2, 0, 0);
    B.Forwards({});
    B.Tail(t.top);
    B.Unbound();
    B.Var(1);
    B.Link(3, 1, 0, 4);
    B.Unbound();
    return B.b.b;
}

} // namespace unitrecordtest
