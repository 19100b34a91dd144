#pragma once

// A project of the size the speed figures are measured on, made through the
// program's own model code: a new project on the 16-bit RF85-T10 panel (800 x
// 600) with the installation's first device, and N screens of M units each.
//
// Every screen holds the same mix, laid out on a grid of cells:
//   - a header bar with a linear gradient, the same on every screen, and
//     three gradient shapes (linear and centre) that follow the screen's
//     number in 25 variants (colours and places), one hatched ellipse;
//   - plain shapes (rectangles, ellipses, rounded rectangles, lines);
//   - static texts (labels that repeat from screen to screen and some that
//     name the screen), two of them with outline and gradient effects;
//   - number displays, each bound to a READ variable of its own;
//   - READ and WRITE units on their own;
//   - keys, each with a released and a pressed look and a jump action;
//   - actions of several kinds;
//   - one unit of every class the factory creates, in turn.
// The header is included from the benchmarks and from the test that compares
// a compile with and without the compile's caches.

#include "app/DisplayApp.h"
#include "app/EmptyProject.h"
#include "app/ProjectFile.h"
#include "model/DeviceConfig.h"
#include "model/PanelSettings.h"
#include "model/Pic.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/ScreenEnvironment.h"
#include "model/TreeNode.h"
#include "model/UnitFactory.h"
#include "platform/Dc.h"
#include "units/UnitClassTable.h"
#include "units/actions/UnitActDataAssign.h"
#include "units/actions/UnitActJump.h"
#include "units/data/UnitKey.h"
#include "units/data/UnitText.h"
#include "units/data/UnitVarRead.h"
#include "units/data/UnitVarWrite.h"
#include "units/shapes/PaintFillStyle.h"
#include "units/shapes/UnitPaintEllipse.h"
#include "units/shapes/UnitPaintLine.h"
#include "units/shapes/UnitPaintRect.h"
#include "units/shapes/UnitPaintRectRound.h"

#include <QImage>

#include <bit>
#include <memory>
#include <string>
#include <vector>

namespace benchproject {

inline constexpr const char* kPanel = "\\Panel\\RF85\\RF85-T10";

// The program's own classes, except the ones that need a file of the
// installation or a device library to be made (template units).
inline std::vector<uint32_t> EveryClassKey()
{
    std::vector<uint32_t> keys;
    for (const CUnitFactory::ClassKey& k : UnitClassTable())
        if (k.create)
            keys.push_back(k.key);
    return keys;
}

class CScreenMaker
{
public:
    CScreenMaker(int number, int width, int height) : m_number(number), m_width(width), m_height(height) {}

    // The cell of the i-th unit of a screen of `count` units: a grid of
    // columns x rows over the screen below the header.
    QRect Cell(int i, int count) const
    {
        int columns = 10;
        while (columns * columns < count)
            ++columns;
        const int rows = (count + columns - 1) / columns;
        const int cw = m_width / columns, ch = (m_height - 40) / std::max(1, rows);
        const int c = i % columns, r = i / columns;
        return QRect(c * cw + 2, 40 + r * ch + 2, std::max(4, cw - 4), std::max(4, ch - 4));
    }

    // Gives a unit the rectangle `r` as its committed geometry.
    template <typename T> static std::unique_ptr<T> Place(std::unique_ptr<T> u, const QRect& r)
    {
        if (!u)
            return u;
        u->m_x = r.x();
        u->m_y = r.y();
        u->m_width = r.width();
        u->m_height = r.height();
        u->CommitGeometry();
        return u;
    }

    template <typename T> std::unique_ptr<T> Placed(const QRect& r) { return Place(std::make_unique<T>(), r); }

    static SLogFont Font(int height)
    {
        SLogFont f;
        f.SetFaceName("Arial");
        f.lfHeight = -height;
        f.lfWeight = 400;
        return f;
    }

    std::unique_ptr<CUnit> Gradient(const QRect& r, int variant, bool centre, bool rounded)
    {
        std::unique_ptr<CUnitPaint> shape;
        if (rounded)
            shape = Placed<CUnitPaintRectRound>(r);
        else if (centre && variant % 2)
            shape = Placed<CUnitPaintEllipse>(r);
        else
            shape = Placed<CUnitPaintRect>(r);
        shape->m_nFillStyle = centre ? FillCenter : FillLinear;
        shape->m_crLineColor = 0x202020;
        if (centre) {
            shape->m_crFill = 0xFFFFFF;
            shape->m_nFill2 = 0x0000FF + uint32_t(variant) * 0x0A0300;
            shape->m_FillSlot = {std::bit_cast<uint32_t>(0.5f), std::bit_cast<uint32_t>(0.5f),
                                 std::bit_cast<uint32_t>(0.2f), std::bit_cast<uint32_t>(0.2f), 0};
        } else {
            shape->m_nStopCount = 3;
            shape->m_nGradientMode = uint8_t(variant % 4);
            shape->m_FillSlot = {0x00FF8000u + uint32_t(variant) * 0x000503u, 0xFFFFFFu,
                                 0x00402000u + uint32_t(variant) * 0x050000u, 0, 0};
        }
        return shape;
    }

    std::unique_ptr<CUnit> PlainShape(const QRect& r, int i)
    {
        switch (i % 4) {
        case 0: {
            auto u = Placed<CUnitPaintRect>(r);
            u->m_crFill = 0x00C0C0C0u + uint32_t(i);
            return u;
        }
        case 1: {
            auto u = Placed<CUnitPaintEllipse>(r);
            u->m_crFill = 0x0000A0FFu;
            return u;
        }
        case 2: {
            auto u = Placed<CUnitPaintRectRound>(r);
            u->m_crFill = 0x00FFA000u;
            return u;
        }
        default: {
            auto u = Placed<CUnitPaintLine>(QRect(r.x(), r.y() + r.height() / 2, r.width(), 0));
            u->m_crLineColor = 0x00FF00u;
            return u;
        }
        }
    }

    std::unique_ptr<CUnit> Label(const QRect& r, const std::string& text, bool effects)
    {
        auto t = Placed<CUnitText>(r);
        t->m_kind = CUnitText::KindText;
        t->m_text = text;
        t->m_font = Font(effects ? 20 : 14);
        t->m_textColor = 0xFFFFFF;
        t->m_transparent = 1;
        if (effects) {
            auto& w = t->EditEffects().words;
            w[STextEffects::OutlineOn] = 1;
            w[STextEffects::OutlineWidth] = 2;
            w[STextEffects::OutlineColor] = 0x000080;
            w[STextEffects::FillOn] = 1;
            w[STextEffects::FillKind] = 2;
            w[STextEffects::FillColor1] = 0x00FFFF;
            w[STextEffects::FillColor1 + 1] = 0xFFFFFF;
            w[STextEffects::FillColor1 + 2] = 0x0080FF;
        }
        return t;
    }

    static std::unique_ptr<CUnitVarRead> ReadVar(int reg)
    {
        auto v = std::make_unique<CUnitVarRead>();
        v->FixDeviceAddress(3);
        if (v->GetPartCount() > 0)
            v->SetPart(0, uint32_t(reg));
        return v;
    }

    std::unique_ptr<CUnit> NumberDisplay(const QRect& r, int reg)
    {
        auto t = Placed<CUnitText>(r);
        t->m_kind = CUnitText::KindNumber;
        t->m_font = Font(16);
        t->m_textWidth = 6;
        t->m_decimals = 1;
        t->m_bindValue.variable = t->AddVariable(ReadVar(reg));
        return t;
    }

    std::unique_ptr<CUnit> Key(const QRect& r, int target)
    {
        auto key = Placed<CUnitKey>(r);
        auto released = Placed<CUnitPaintRect>(r);
        released->m_crFill = 0x808080;
        auto pressed = Placed<CUnitPaintRect>(r);
        pressed->m_crFill = 0x404040;
        auto jump = std::make_unique<CUnitActJump>();
        jump->m_operand = target;
        key->AddSubUnit(std::move(released));
        key->AddSubUnit(std::move(pressed));
        key->AddSubUnit(std::move(jump));
        return key;
    }

    std::unique_ptr<CUnit> Action(const QRect& r, int i, int screens)
    {
        if (i % 2 == 0) {
            auto jump = Placed<CUnitActJump>(r);
            jump->m_operand = 1 + (m_number + i) % std::max(1, screens);
            return jump;
        }
        auto assign = Placed<CUnitActDataAssign>(r);
        assign->m_first = "1";
        assign->m_second = std::to_string(i);
        return assign;
    }

    // The unit of the factory's class `key`, made as the factory makes it.
    std::unique_ptr<CUnit> OfClass(const QRect& r, uint32_t key) { return Place(CreateUnitByKey(key), r); }

    // The i-th unit of the mix (0 .. 99, repeating beyond).
    std::unique_ptr<CUnit> MixUnit(int i, const QRect& r, int screens, const std::vector<uint32_t>& classes)
    {
        const int k = i % 100, round = i / 100;
        const int variant = (m_number + round) % 25;
        if (k == 0)
            return Gradient(r, 0, false, false);
        if (k <= 3)
            return Gradient(r, (variant + k) % 25, k == 2, k == 3);
        if (k == 4) {
            auto hatch = Placed<CUnitPaintEllipse>(r);
            hatch->m_nFillStyle = FillHatch;
            hatch->m_FillSlot[0] = uint32_t(variant % 6);
            return hatch;
        }
        if (k < 17)
            return PlainShape(r, k + round);
        if (k < 42)
            return Label(r, k % 3 == 0 ? "Screen " + std::to_string(m_number) + " / " + std::to_string(k)
                                       : "Motor " + std::to_string(k) + " speed",
                         false);
        if (k < 44)
            return Label(r, "ALARM " + std::to_string(k - 41), true);
        if (k < 59)
            return NumberDisplay(r, 100 + k + 20 * round);
        if (k < 65)
            return ReadVar(200 + k);
        if (k < 71) {
            auto w = std::make_unique<CUnitVarWrite>();
            w->FixDeviceAddress(3);
            if (w->GetPartCount() > 0)
                w->SetPart(0, uint32_t(300 + k));
            w->m_valueText = std::to_string(k);
            return w;
        }
        if (k < 81)
            return Key(r, 1 + (m_number + k) % std::max(1, screens));
        if (k < 95)
            return Action(r, k, screens);
        if (classes.empty())
            return Action(r, k, screens);
        const size_t c = size_t(m_number * 5 + (k - 95) + round * 7) % classes.size();
        return OfClass(r, classes[c]);
    }

    std::unique_ptr<CPic> Make(int units, int screens, const std::vector<uint32_t>& classes)
    {
        auto pic = std::make_unique<CPic>();
        pic->m_number = m_number;
        pic->m_width = m_width;
        pic->m_height = m_height;
        for (int i = 0; i < units; ++i) {
            const QRect r = i % 100 == 0 ? QRect(0, 0, m_width, 36) : Cell(i, units);
            std::unique_ptr<CUnit> u = MixUnit(i, r, screens, classes);
            if (u)
                pic->AddUnit(std::move(u));
        }
        return pic;
    }

private:
    int m_number;
    int m_width;
    int m_height;
};

// Replaces the open project with a new project of `screens` screens of
// `units` units. False with the reason when the installation lacks the panel
// or the device.
inline bool MakeProject(int screens, int units, std::string* error, bool everyClass = true)
{
    ResetProjectNodes();
    ResetProjectSettings();
    ResetScreenEnvironment();
    const std::string deviceList = DisplayApp().GetExeDir() + "/Device/Device.ini";
    const std::string device = DisplayApp().ReadIniString("sequence1", "filename", "", deviceList);
    if (!CEmptyProject::Create(kPanel, "\\Device\\" + device, error))
        return false;
    const std::vector<uint32_t> classes = everyClass ? EveryClassKey() : std::vector<uint32_t>{};
    const int width = PanelSettings().g_PanelWidth, height = PanelSettings().g_PanelHeight;
    // The generated screens 1 to N take the place of the new project's own
    // screen 1: every screen number is used once.
    ProjectNodes().ScreenFolder->m_children.clear();
    for (int s = 1; s <= screens; ++s) {
        auto node = std::make_unique<CTreeNode>();
        node->m_name = "Screen " + std::to_string(s);
        node->SetScreen(CScreenMaker(s, width, height).Make(units, screens, classes));
        ProjectNodes().ScreenFolder->AddChild(std::move(node));
    }
    // The project as its file reads back: the reader fits colours to the
    // panel and addresses to the devices' areas.
    const std::vector<uint8_t> bytes = CProjectFile::ToBytes(error);
    return !bytes.empty() && CProjectFile::Read(bytes, error);
}

// One screen of `units` units of the same mix, not part of any project.
inline std::unique_ptr<CPic> MakeScreen(int units, bool everyClass = true)
{
    const int width = PanelSettings().g_PanelWidth, height = PanelSettings().g_PanelHeight;
    return CScreenMaker(1, width, height).Make(units, 1, everyClass ? EveryClassKey() : std::vector<uint32_t>{});
}

// One screen of `count` static texts.
inline std::unique_ptr<CPic> MakeTextScreen(int count)
{
    const int width = PanelSettings().g_PanelWidth, height = PanelSettings().g_PanelHeight;
    CScreenMaker maker(1, width, height);
    auto pic = std::make_unique<CPic>();
    pic->m_number = 1;
    pic->m_width = width;
    pic->m_height = height;
    for (int i = 0; i < count; ++i)
        pic->AddUnit(maker.Label(maker.Cell(i, count), "Motor " + std::to_string(i % 50) + " speed", false));
    return pic;
}

// A screen painted twice into an image of its size: the second paint takes
// what the first kept (the drawing layer's text pictures).
inline QImage PaintTwice(const CPic& screen)
{
    QImage image(screen.m_width, screen.m_height, QImage::Format_RGB32);
    for (int paint = 0; paint < 2; ++paint) {
        CDC dc(&image);
        dc.FillSolidRect(QRect(0, 0, screen.m_width, screen.m_height), screen.m_background);
        for (const auto& unit : screen.m_units)
            unit->Draw(&dc, true);
    }
    return image;
}

} // namespace benchproject
