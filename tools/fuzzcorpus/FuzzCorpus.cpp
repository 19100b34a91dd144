// Writes the seed corpora of the fuzz harnesses through the program's own
// writers: fuzzcorpus <fuzz/corpus folder>. One folder per harness; seeds are
// named "seed-*", and the reproducers of past findings "regress-*" (each made
// here from a sound file by the one change that showed the fault, so that
// the regression run keeps checking them). Run by scripts/fuzz --corpus after
// a change to a file format; the corpus is kept in git.
#include "app/CoreServices.h"
#include "app/DisplayApp.h"
#include "app/AppState.h"
#include "app/EmptyProject.h"
#include "app/NodeClipboardRecord.h"
#include "app/ProjectFile.h"
#include "compile/RunDataFile.h"
#include "compile/ZipProjectFile.h"
#include "macros/MacroComFunc.h"
#include "macros/MacroFunc.h"
#include "macros/MacroManager.h"
#include "model/DeviceConfig.h"
#include "model/Pic.h"
#include "model/PicCompanions.h"
#include "model/ProjectNodes.h"
#include "model/ProjectSettings.h"
#include "model/ScreenEnvironment.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitCopyRecord.h"
#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "platform/AppFolders.h"
#include "platform/ByteWriter.h"
#include "platform/FileWriter.h"
#include "platform/HostPath.h"
#include "transfer/CeProtocol.h"
#include "transfer/PanelFrame.h"
#include "units/actions/UnitActDataAssign.h"
#include "units/data/UnitText.h"
#include "units/data/UnitTimeChart.h"
#include "units/data/UnitXYTrendEx.h"
#include "units/shapes/UnitBlock.h"
#include "units/shapes/UnitPaintArc.h"
#include "units/shapes/UnitMoveAnimal.h"
#include "units/shapes/UnitPaintFold.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

QString g_out;
int g_written = 0;

[[noreturn]] void Die(const std::string& why)
{
    std::fprintf(stderr, "fuzzcorpus: %s\n", why.c_str());
    std::exit(1);
}

void Put(const char* harness, const std::string& name, const Bytes& bytes)
{
    if (bytes.empty())
        Die(std::string(harness) + "/" + name + " would be empty");
    const QString dir = g_out + "/" + harness;
    QDir().mkpath(dir);
    std::string why;
    if (!CFileWriter::Save(QFile::encodeName(dir + "/" + QString::fromStdString(name)).toStdString(), bytes, &why))
        Die(why);
    ++g_written;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes FileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        Die("cannot read " + path.toStdString());
    const QByteArray b = f.readAll();
    return Bytes(b.begin(), b.end());
}

// Replaces the first occurrence of `from` by `to` (same length).
Bytes Patched(Bytes b, const Bytes& from, const Bytes& to)
{
    const auto at = std::search(b.begin(), b.end(), from.begin(), from.end());
    if (at == b.end() || from.size() != to.size())
        Die("a patch found nothing to change");
    std::copy(to.begin(), to.end(), at);
    return b;
}

Bytes I32(int32_t v)
{
    CByteWriter w;
    w.I32(v);
    return w.Take();
}

// Replaces the first occurrence of `from` by `to` (of any length).
Bytes Replaced(Bytes b, const Bytes& from, const Bytes& to)
{
    const auto at = std::search(b.begin(), b.end(), from.begin(), from.end());
    if (at == b.end())
        Die("a replacement found nothing to change");
    const auto place = b.erase(at, at + std::ptrdiff_t(from.size()));
    b.insert(place, to.begin(), to.end());
    return b;
}

std::string Name(const CUnitFactory::ClassKey& k) { return k.className; }

// A unit of every class that exists, placed and sized so that it draws.
COwnerList<CUnit> EveryUnit()
{
    COwnerList<CUnit> units;
    int i = 0;
    for (const CUnitFactory::ClassKey& k : CUnitFactory::ClassKeys()) {
        if (!k.create)
            continue;
        std::unique_ptr<CUnit> u = k.create();
        u->m_x = 4 + 12 * (i % 8);
        u->m_y = 4 + 10 * (i / 8);
        u->m_width = 40;
        u->m_height = 20;
        u->m_name = Name(k);
        u->CommitGeometry();
        units.push_back(std::move(u));
        ++i;
    }
    return units;
}

std::unique_ptr<CUnit> Create(const char* className)
{
    for (const CUnitFactory::ClassKey& k : CUnitFactory::ClassKeys())
        if (k.create && Name(k) == className) {
            std::unique_ptr<CUnit> u = k.create();
            u->m_x = 10, u->m_y = 10, u->m_width = 60, u->m_height = 20;
            u->CommitGeometry();
            return u;
        }
    Die(std::string("no unit class ") + className);
}

// The built-in template unit of a key as its tool places it at (x, y), or
// null when the panel has no template for it. The companion data object the
// editor makes for a trend curve, a queue pick or a data sampling goes to
// the PickSave screen with the owner's number.
std::unique_ptr<CUnit> PlaceTemplate(uint32_t key, int x, int y, CPic* pickSave)
{
    std::unique_ptr<CUnit> u = CUnitFactory::CreateTemplate(key);
    if (!u)
        return nullptr;
    u->CommitGeometry();
    u->TrackMove(nullptr, QPoint(u->m_x, u->m_y), QPoint(x, y));
    u->CommitGeometry();
    const int type = CPicCompanions::TemplateType(*u);
    const uint32_t companionKey = type == 31 ? 110 : type == 68 ? 111 : type == 80 ? 32978 : 0;
    if (!pickSave || !companionKey)
        return u;
    std::unique_ptr<CUnit> companion = CUnitFactory::Create(companionKey);
    if (!companion)
        return u;
    const int32_t n = int32_t(pickSave->m_units.size());
    if (type == 31) {
        for (CUnit* c : {u.get(), companion.get()})
            if (!c->m_subUnits.empty() && c->m_subUnits.front() && !c->m_subUnits.front()->m_vars.empty())
                c->m_subUnits.front()->m_vars.front()->m_width = n;
    } else {
        u->m_linkId = n;
        companion->m_linkId = n;
    }
    pickSave->AddUnit(std::move(companion));
    return u;
}

// The built-in template units of the open project's panel, side by side:
// every one, or (`few`) those with companions and every seventh of the rest,
// which keeps screens and projects holding them small.
COwnerList<CUnit> TemplateUnits(CPic* pickSave, bool few)
{
    COwnerList<CUnit> units;
    const std::span<const CUnitFactory::TemplateKey> keys = CUnitFactory::TemplateKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const int type = keys[i].templateType;
        if (few && type != 31 && type != 68 && type != 80 && i % 7 != 0)
            continue;
        const int n = int(units.size());
        if (std::unique_ptr<CUnit> u = PlaceTemplate(keys[i].key, 20 + 30 * (n % 6), 20 + 40 * (n / 6), pickSave))
            units.push_back(std::move(u));
    }
    if (units.size() < (few ? 8 : keys.size() / 2))
        Die("the installation gives only " + std::to_string(units.size()) + " template units");
    return units;
}

Bytes Record(const CUnit& unit)
{
    std::string error;
    Bytes b = CUnitRecord::ToBytes(unit, &error);
    if (b.empty())
        Die("unit record: " + error);
    return b;
}

void NewProject(const std::string& panel)
{
    ResetProjectNodes();
    ResetProjectSettings();
    ResetScreenEnvironment();
    GetMacroManager()->RemoveAll();
    GetMacroManager()->GetCommonCode()->SetCode("");
    std::string error;
    if (!CEmptyProject::Create(panel, "\\Device\\KPL100", &error))
        Die("empty project: " + error);
}

CPic& FirstScreen()
{
    SProjectNodes& n = ProjectNodes();
    if (n.ScreenFolder->m_children.empty()) {
        auto leaf = std::make_unique<CTreeNode>();
        leaf->m_name = "Screen 1";
        auto pic = std::make_unique<CPic>();
        pic->m_number = 1;
        leaf->SetScreen(std::move(pic));
        n.ScreenFolder->AddChild(std::move(leaf));
    }
    return *n.ScreenFolder->m_children.front()->m_pic;
}

Bytes ProjectBytes()
{
    std::string error;
    Bytes b = CProjectFile::ToBytes(&error);
    if (b.empty())
        Die("project file: " + error);
    return b;
}

Bytes ScreenBody(const CPic& screen)
{
    CByteWriter w;
    w.U16(CPic::kCurrentVersion);
    std::string error;
    if (!screen.WriteToBuffer(w, &error))
        Die("screen body: " + error);
    return w.Take();
}

// A group whose item forwards first to a rectangle's x, which gives the
// value, and then to both texts of an Assign action: setting the value the
// item reads wrote four bytes over the texts.
std::unique_ptr<CUnit> AssignTextsBehindAnItem()
{
    std::unique_ptr<CUnit> u = Create("CUnitGroup");
    CUnit* rect = u->AddSubUnit(Create("CUnitPaintRect"));
    CUnit* assign = u->AddSubUnit(Create("CUnitActDataAssign"));
    auto* a = dynamic_cast<CUnitActDataAssign*>(assign);
    a->m_width = CUnitActDataAssign::kText;
    a->m_first = "the first operand, longer than a string keeps in place";
    a->m_second = "second";
    auto item = std::make_unique<CUnitItem>();
    item->name = "Value";
    item->kind = 0;
    for (auto [unit, index] : {std::pair<CUnit*, int>{rect, 0}, {assign, 0}, {assign, 1}}) {
        CUnitRef ref;
        ref.unit = unit;
        unit->GetProperty(index, &ref.valueField, nullptr);
        item->forwards.push_back(ref);
    }
    u->AddItem(std::move(item));
    return u;
}

// A polyline whose record is of version 3, with its two unused bindings
// linked to the polyline itself: their fix-ups were queued for a binding
// local to the reader, gone when the links were resolved. `record` is the
// version 4 record (open, reserved word 0x5A5A5A5A, no vertices) inside
// whatever holds it.
Bytes FoldWithLinkedOldBindings(const Bytes& record)
{
    CByteWriter v4;
    v4.U16(4);
    v4.U8(1);
    v4.U32(0x5A5A5A5A);
    v4.U32(0);
    CByteWriter v3;
    v3.U16(3);
    v3.U8(1);    // fill on
    v3.U8(0);    // solid
    v3.U8(0);
    v3.U32(0x00445566);
    v3.U8(1);    // open
    v3.U32(0x5A5A5A5A);
    v3.U8(0);    // no vertices
    for (int binding = 0; binding < 2; ++binding) {
        v3.I32(-1);
        v3.I32(0);  // the polyline, the first unit of its record
        v3.U8(1);
        v3.I32(0);  // its x
    }
    return Replaced(record, v4.Take(), v3.Take());
}

std::unique_ptr<CUnit> ReservedFold()
{
    std::unique_ptr<CUnit> fold = Create("CUnitPaintFold");
    auto& f = dynamic_cast<CUnitPaintFold&>(*fold);
    f.m_points.clear();
    f.m_bOpen = 1;
    f.m_crReserved = 0x5A5A5A5A;
    return fold;
}

// Named items whose forwards double at every level: 40 items, each
// forwarding twice to the next, the last twice to itself.
std::unique_ptr<CUnit> DoublingForwards()
{
    std::unique_ptr<CUnit> u = Create("CUnitGroup");
    u->AddSubUnit(Create("CUnitPaintRect"));
    std::vector<CUnitItem*> items;
    for (int i = 0; i < 40; ++i) {
        auto item = std::make_unique<CUnitItem>();
        item->name = "Level" + std::to_string(i);
        item->kind = 0;
        items.push_back(u->AddItem(std::move(item)));
    }
    for (size_t i = 0; i < items.size(); ++i)
        for (int twice = 0; twice < 2; ++twice) {
            CUnitRef ref;
            ref.kind = 0;
            ref.nestedUnit = u.get();
            ref.nestedItem = items[std::min(i + 1, items.size() - 1)];
            items[i]->forwards.push_back(ref);
        }
    return u;
}

void Units()
{
    NewProject("\\Panel\\KV85\\KV85-C7");
    COwnerList<CUnit> units = EveryUnit();
    for (const auto& u : units) {
        Put("unit_record", "seed-" + u->m_name, Record(*u));
        Put("unit_template", "seed-" + u->m_name, DisplayApp().UnitTemplateBytes(*u));
    }
    // A group holding one of each.
    std::unique_ptr<CUnit> group = Create("CUnitGroup");
    for (auto& u : EveryUnit())
        group->AddSubUnit(std::move(u));
    Put("unit_record", "seed-group-of-all", Record(*group));

    std::vector<const CUnit*> plain;
    for (const auto& u : units)
        plain.push_back(u.get());
    std::string error;
    const Bytes copy = CUnitCopyRecord::Write(plain, ProjectNodes().PickSaveScreen(), &error);
    if (copy.empty())
        Die("unit copy: " + error);
    Put("unit_copy", "seed-every-class", copy);
    Put("unit_copy", "seed-one", CUnitCopyRecord::Write({plain.front()}, nullptr));
    // A unit at the end of the geometry's range: pasting it must not move it
    // past what the writer takes.
    std::unique_ptr<CUnit> edge = Create("CUnitPaintRect");
    edge->m_x = 32760, edge->m_y = 32766, edge->m_width = 4, edge->m_height = 1;
    edge->CommitGeometry();
    Put("unit_copy", "regress-unit-at-the-range-end", CUnitCopyRecord::Write({edge.get()}, nullptr));

    // The template units (units built of units, loaded from the panel's unit
    // template files), each alone, and a few copied with their companions.
    for (const auto& u : TemplateUnits(nullptr, false)) {
        const std::string name = "seed-template-" + std::to_string(CPicCompanions::TemplateType(*u));
        Put("unit_record", name, Record(*u));
        Put("unit_template", name, DisplayApp().UnitTemplateBytes(*u));
    }
    CPic* pickSave = ProjectNodes().PickSaveScreen();
    const COwnerList<CUnit> templates = TemplateUnits(pickSave, true);
    std::vector<const CUnit*> copied;
    for (const auto& u : templates)
        if (!CUnitCopyRecord::Write({u.get()}, pickSave).empty())
            copied.push_back(u.get());
    const Bytes templateCopy = CUnitCopyRecord::Write(copied, pickSave, &error);
    if (templateCopy.empty())
        Die("unit copy of template units: " + error);
    Put("unit_copy", "seed-templates", templateCopy);

    // Reproducers.
    std::unique_ptr<CUnit> jump = Create("CUnitActJump");
    jump->m_width = 0x5A5A;
    const Bytes jumpRecord = Record(*jump);
    Put("unit_record", "regress-action-of-huge-width", Patched(jumpRecord, I32(0x5A5A), I32(0x7FFFFFFF)));
    Put("unit_copy", "regress-corner-at-int-min", Patched(copy, I32(copy[0] | copy[1] << 8 | copy[2] << 16 | copy[3] << 24), I32(INT32_MIN)));

    auto text = Create("CUnitText");
    auto* t = dynamic_cast<CUnitText*>(text.get());
    t->m_kind = CUnitText::KindText;
    t->m_text = "Picture text";
    t->EditEffects().words[STextEffects::OutlineOn] = 1;
    t->m_font.lfHeight = 4096;
    Put("unit_record", "regress-text-font-4096", Record(*t));
    t->m_font.lfHeight = 16;
    t->EditEffects().words[STextEffects::OutlineWidth] = 1u << 24;
    Put("unit_record", "regress-text-outline-16M", Record(*t));
    t->EditEffects().words[STextEffects::OutlineWidth] = 1;
    t->EditEffects().words[STextEffects::ShadowOn] = 1;
    t->EditEffects().words[STextEffects::ShadowDistance] = 0x7FFFFFFF;
    Put("unit_record", "regress-text-shadow-2G", Record(*t));

    Put("unit_record", "regress-doubling-forwards", Record(*DoublingForwards()));

    std::unique_ptr<CUnit> named = Create("CUnitPaintRect");
    named->m_name.assign(254, 'N');
    Bytes nameFrom = Bytes{255} + Bytes(254, 'N') + Bytes{0};
    Bytes nameTo = Bytes{255} + Bytes(255, 'N');
    Put("unit_record", "regress-name-without-zero", Patched(Record(*named), nameFrom, nameTo));

    // A moving animation's one-point path at the largest int: its pixel
    // overflowed while it was drawn.
    std::unique_ptr<CUnit> moving = Create("CUnitMoveAnimal");
    auto* path = dynamic_cast<CUnitMoveAnimal*>(moving.get());
    path->m_aPoints = {QPoint(0x5A5A, 0x5A5A)};
    path->m_aTimes.clear();
    Put("unit_record", "regress-path-point-at-int-max",
        Patched(Record(*path), I32(0x5A5A) + I32(0x5A5A), I32(INT32_MAX) + I32(0x5A5A)));

    // Sizes from a file that drawing scaled past the int range, or drew
    // without end: a block's bound size, a marker's half size, a time
    // chart's grid subdivisions.
    std::unique_ptr<CUnit> block = Create("CUnitBlock");
    dynamic_cast<CUnitBlock&>(*block).m_nBlockWidth = INT32_MAX;
    dynamic_cast<CUnitBlock&>(*block).m_nBlockHeight = INT32_MIN;
    Put("unit_record", "regress-block-of-huge-size", Record(*block));
    std::unique_ptr<CUnit> xy = Create("CUnitXYTrendEx");
    dynamic_cast<CUnitXYTrendEx&>(*xy).m_markerHalfSize = 1969631092;
    Put("unit_record", "regress-marker-of-huge-size", Record(*xy));
    std::unique_ptr<CUnit> chart = Create("CUnitTimeChart");
    dynamic_cast<CUnitTimeChart&>(*chart).m_xSubdivisions = INT32_MAX;
    Put("unit_record", "regress-chart-of-endless-grid", Record(*chart));
    // An arc whose end point lies beyond the geometry's range: its centre
    // overflowed on load.
    std::unique_ptr<CUnit> arc = Create("CUnitPaintArc");
    dynamic_cast<CUnitPaintArc&>(*arc).m_ptEnd = QPoint(0x5A5A, 0x5A5B);
    Put("unit_record", "regress-arc-point-at-int-max",
        Patched(Record(*arc), I32(0x5A5A) + I32(0x5A5B), I32(INT32_MAX) + I32(0x5A5B)));

    std::unique_ptr<CUnit> assign = Create("CUnitActDataAssign");
    auto* a = dynamic_cast<CUnitActDataAssign*>(assign.get());
    a->m_width = CUnitActDataAssign::kText;
    a->m_length = 0;
    Put("unit_record", "regress-assign-empty-text", Record(*a));

    const std::unique_ptr<CUnit> texts = AssignTextsBehindAnItem();
    Put("unit_record", "regress-assign-texts-behind-an-item", Record(*texts));
    Put("unit_template", "regress-assign-texts-behind-an-item", DisplayApp().UnitTemplateBytes(*texts));
    const std::unique_ptr<CUnit> fold = ReservedFold();
    Put("unit_copy", "regress-fold-linking-unused-bindings",
        FoldWithLinkedOldBindings(CUnitCopyRecord::Write({fold.get()}, nullptr)));
}

void Screens()
{
    NewProject("\\Panel\\KV85\\KV85-C7");
    CPic& screen = FirstScreen();
    for (auto& u : EveryUnit())
        screen.AddUnit(std::move(u));
    Put("screen_body", "seed-every-class", ScreenBody(screen));
    std::string error;
    const Bytes stp = screen.TemplateBytes(1, CPic::kCurrentVersion, &error);
    if (stp.empty())
        Die("screen template: " + error);
    Put("screen_template", "seed-every-class", stp);
    CPic templates;
    for (auto& u : TemplateUnits(nullptr, true))
        templates.AddUnit(std::move(u));
    Put("screen_body", "seed-templates", ScreenBody(templates));
    const Bytes templateStp = templates.TemplateBytes(3, CPic::kCurrentVersion, &error);
    if (templateStp.empty())
        Die("screen template of template units: " + error);
    Put("screen_template", "seed-templates", templateStp);
    CPic empty;
    Put("screen_body", "seed-empty", ScreenBody(empty));
    Put("screen_template", "seed-empty", empty.TemplateBytes(2, CPic::kCurrentVersion));
    const Bytes node = CNodeClipboardRecord::Write(*ProjectNodes().ScreenFolder->m_children.front(),
                                                   ProjectNodes().PickSaveScreen(), &error);
    if (node.empty())
        Die("node copy: " + error);
    Put("node_copy", "seed-every-class", node);

    // A member of a template type that reading merges into a newer type:
    // the upgrade takes two readings.
    CPic merged;
    std::unique_ptr<CUnit> owner = Create("CUnitGroup");
    std::unique_ptr<CUnit> member = Create("CUnitText");
    member->m_templateCode = 5;
    owner->AddSubUnit(std::move(member));
    merged.AddUnit(std::move(owner));
    Put("screen_body", "regress-merged-template-type", ScreenBody(merged));

    // A screen with an action drawn far outside any view.
    CPic wide;
    std::unique_ptr<CUnit> jump = Create("CUnitActJump");
    jump->m_width = 0x5A5A;
    wide.AddUnit(std::move(jump));
    Put("screen_body", "regress-action-of-huge-width", Patched(ScreenBody(wide), I32(0x5A5A), I32(0x7FFFFFFF)));

    CPic folded;
    folded.AddUnit(ReservedFold());
    Put("screen_body", "regress-fold-linking-unused-bindings", FoldWithLinkedOldBindings(ScreenBody(folded)));
}

void Projects(QTemporaryDir& temp)
{
    for (const char* panel : {"\\Panel\\KV85\\KV85-C7", "\\Panel\\TK30\\TK30-S5", "\\Panel\\TK30\\TK30-X8",
                              "\\Panel\\RF85\\RF85-T10"}) {
        NewProject(panel);
        std::string name = panel;
        name = name.substr(name.find_last_of('\\') + 1);
        Put("project", "seed-empty-" + name, ProjectBytes());
        Put("template_project", "seed-empty-" + name, ProjectBytes());
    }
    NewProject("\\Panel\\KV85\\KV85-C7");
    CPic& screen = FirstScreen();
    for (auto& u : EveryUnit())
        screen.AddUnit(std::move(u));
    auto func = std::make_unique<CMacroFunc>();
    func->SetName("Count");
    func->SetCode("int i = 0;\r\n");
    GetMacroManager()->AddFunc(std::move(func));
    GetMacroManager()->GetCommonCode()->SetCode("#define N 4\r\n");
    const Bytes full = ProjectBytes();
    Put("project", "seed-every-class", full);
    Put("template_project", "seed-every-class", full);

    // The upload archive of that project.
    const QString vxp = temp.filePath("Vexa.vxp");
    QString zip, why;
    const auto archive = [&](const Bytes& project) {
        std::string failed;
        if (!CFileWriter::Save(QFile::encodeName(vxp).toStdString(), project, &failed))
            Die(failed);
        if (!ZipProjectFile(vxp, &zip, true, &why))
            Die("zip: " + why.toStdString());
        return FileBytes(zip);
    };
    Put("upload", "seed-every-class", archive(full));

    // An archive of a few hundred kilobytes that unpacks to more than a
    // project file can be.
    {
        CFileWriter f(QFile::encodeName(vxp).toStdString());
        std::string failed;
        const std::string zeros(1 << 20, '\0');
        bool written = f.Open(&failed);
        for (qint64 n = 0; written && n <= kMaxProjectFileSize; n += qint64(zeros.size()))
            written = f.Write(zeros);
        if (!written || !f.Commit(&failed))
            Die(failed.empty() ? f.Error() : failed);
    }
    if (!ZipProjectFile(vxp, &zip, true, &why))
        Die("zip: " + why.toStdString());
    Put("upload", "regress-unpacks-past-the-limit", FileBytes(zip));

    // A memory layout whose register count overflows an int.
    ProjectSettings().MemoryLayout.PSW_Visible = 0x7FFFFFFF;
    ProjectSettings().MemoryLayout.PSW_Invisible = 2;
    Put("project", "regress-psw-overflow", ProjectBytes());

    // A new project from the panel's template project (its system screens,
    // settings and macros) with a few template units placed on a screen.
    {
        const std::string panel = "\\Panel\\KV85\\KV85-C7";
        NewProject(panel);
        const CHostPath::SResult templ =
            CHostPath::Find(CAppFolders::ProgramDir(), CEmptyProject::TemplatePath(AppState().languageName, panel));
        std::string error;
        if (!templ.Ok() || !CProjectFile::OpenTemplate(templ.path, &error))
            Die("the panel's template project does not open: " + error);
        CPic& placed = FirstScreen();
        for (auto& u : TemplateUnits(ProjectNodes().PickSaveScreen(), true))
            placed.AddUnit(std::move(u));
        const Bytes withTemplates = ProjectBytes();
        Put("project", "seed-template-units", withTemplates);
        Put("template_project", "seed-template-units", withTemplates);
        Put("upload", "seed-template-units", archive(withTemplates));
    }
    QFile::remove(vxp);
    QFile::remove(zip);
}

void Macros()
{
    CMacroFunc f;
    f.SetName("Blink");
    f.SetNote1("toggles a lamp");
    f.SetVersion("1.0");
    f.SetCode("void Blink()\r\n{\r\n}\r\n");
    Put("macro", "seed-fcx", Bytes{0} + f.ToFcx());
    Put("macro", "seed-clipboard", Bytes{1} + f.ToRecord());
    NewProject("\\Panel\\KV85\\KV85-C7");
    GetMacroManager()->AddFunc(std::make_unique<CMacroFunc>(f));
    GetMacroManager()->GetCommonCode()->SetCode("int g;\r\n");
    CByteWriter w;
    GetMacroManager()->Save(w);
    Put("macro", "seed-section", Bytes{2} + w.Take());
}

void Pictures()
{
    const QString program = QString::fromStdString(CAppFolders::ProgramDir());
    QDirIterator it(program, {"*.bmp"}, QDir::Files, QDirIterator::Subdirectories);
    int n = 0;
    while (it.hasNext())
        Put("bmp", "seed-installation-" + std::to_string(++n), FileBytes(it.next()));
    QImage image(13, 7, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 19, y * 35, (x + y) * 11));
    const std::pair<QImage::Format, const char*> formats[] = {
        {QImage::Format_Mono, "1"}, {QImage::Format_Indexed8, "8"}, {QImage::Format_RGB888, "24"},
        {QImage::Format_RGB32, "32"}};
    for (const auto& [format, bits] : formats) {
        QByteArray b;
        QBuffer buffer(&b);
        buffer.open(QIODevice::WriteOnly);
        image.convertToFormat(format).save(&buffer, "BMP");
        Put("bmp", std::string("seed-") + bits + "-bit", Bytes(b.begin(), b.end()));
    }
    for (int quality : {10, 90}) {
        QByteArray b;
        QBuffer buffer(&b);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", quality);
        Put("jpeg", "seed-quality-" + std::to_string(quality), Bytes(b.begin(), b.end()));
    }
    // 119 bytes of run-length data claiming 32767 x 32767 pixels.
    CByteWriter w;
    w.U8('B'), w.U8('M'), w.U32(119), w.U32(0), w.U32(14 + 40 + 8);
    w.U32(40), w.I32(32767), w.I32(32767), w.U16(1), w.U16(8), w.U32(1), w.U32(57), w.I32(0), w.I32(0), w.U32(2),
        w.U32(0);
    w.U32(0), w.U32(0xFFFFFF);
    for (int i = 0; i < 28; ++i)
        w.U8(255), w.U8(1);
    w.U8(0), w.U8(1);
    Put("bmp", "regress-run-length-bomb", w.Take());
}

void RunData()
{
    for (const auto variant : {CRunDataFile::Variant::WindowsCe, CRunDataFile::Variant::Pc}) {
        CRunDataFile::Content c;
        c.variant = variant;
        c.image = Bytes(64, 0xA5);
        c.systemBlock = Bytes(CRunDataFile::kSystemBlockSize, 0x11);
        PfwRange r;
        r.first = 256;
        r.last = 259;
        r.values = {1, 2, 3, 4};
        c.ranges.push_back(r);
        if (variant == CRunDataFile::Variant::Pc) {
            CRunDataFile::NetDevice d;
            d.type = 3;
            d.netName = "Station";
            c.netDevices.push_back(d);
        }
        std::string error;
        const Bytes file = CRunDataFile::ToBytes(c, &error);
        if (file.empty())
            Die("run data: " + error);
        const uint8_t selector = variant == CRunDataFile::Variant::Pc ? 1 : 0;
        Put("run_data", variant == CRunDataFile::Variant::Pc ? "seed-pc" : "seed-ce",
            Bytes{selector, uint8_t(c.image.size()), 0} + file);
    }
}

Bytes Reply(const Bytes& frame)
{
    Bytes b;
    if (frame.size() < 255) {
        b.push_back(uint8_t(frame.size()));
    } else {
        b = {255, uint8_t(frame.size() & 0xFF), uint8_t(frame.size() >> 8)};
    }
    return b + frame;
}

void Links()
{
    // Normal panels: sound replies to each step's commands.
    auto frame = [](uint8_t command, size_t payload) {
        Bytes p(payload);
        for (size_t i = 0; i < payload; ++i)
            p[i] = uint8_t(i * 7);
        return Reply(BuildPanelFrame(command, p));
    };
    Put("panel_frame", "seed-connect-and-info",
        Bytes{0x00} + frame(PanelCommand::Connect, 0) + frame(PanelCommand::PanelInfo, 44)
            + frame(PanelCommand::DeviceInfo, 124));
    Put("panel_frame", "seed-layouts",
        Bytes{0x55} + frame(PanelCommand::MemoryLayout, 17) + frame(PanelCommand::MacroLayout, 20));
    Put("panel_frame", "seed-upload",
        Bytes{0xAA} + frame(PanelCommand::SourceInfo, 9) + frame(PanelCommand::UploadPassword, 1)
            + frame(PanelCommand::SourceData, 4 + 256));
    Put("panel_frame", "seed-blocks",
        Bytes{0xFF} + frame(PanelCommand::HmiImageData, 8) + frame(PanelCommand::PictureData, 8)
            + frame(PanelCommand::ProjectFileData, 0) + frame(PanelCommand::BeginPictureData, 0));
    Put("panel_frame", "regress-refusal", Bytes{0x00} + Reply({PanelFrame::Start, PanelFrame::Refusal, 5, 0xFA, PanelFrame::End}));

    // Windows CE panels: code, data, checksum.
    auto ce = [](Bytes reply) {
        reply.push_back(FrameChecksum(reply));
        return Reply(reply);
    };
    Put("ce_frame", "seed-start-end", Bytes{0x00} + ce({0x82}) + ce({0x81}));
    Bytes info(41, 0x60);
    info[0] = 0x87;
    Bytes fileInfo(37, 0x01);
    fileInfo[0] = 0x91;
    Put("ce_frame", "seed-information", Bytes{0x01} + ce(info) + ce(fileInfo));
    Put("ce_frame", "seed-file",
        Bytes{0x02} + ce({0x93}) + ce({0x94, 0, 0, 0, 0}) + ce({0x94, 0xFA, 3, 0, 0}) + ce({0x94, 0xF4, 7, 0, 0})
            + ce({0x95}));
    Put("ce_frame", "seed-error-reply", Bytes{0x02} + ce({0xC1, 5, 0, 0, 0}));
    // A lone 0xFF is its own checksum over nothing: it was taken for an empty reply.
    Put("ce_frame", "regress-lone-ff", Bytes{0x01, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF});
    Put("ce_frame", "regress-lone-ff-start", Bytes{0x00, 1, 0xFF, 1, 0xFF, 1, 0xFF});
}

void Texts()
{
    const QString program = QString::fromStdString(CAppFolders::ProgramDir());
    int n = 0;
    QDirIterator it(program, {"*.ini"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        Put("ini_device", "seed-installation-" + std::to_string(++n), FileBytes(it.next()));
    for (const char* name : {"Menus.txt", "ToolBars.txt"})
        Put("resource_script", std::string("seed-") + name, FileBytes(program + "/English/" + name));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzcorpus CORPUS-FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    g_out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    InstallCoreServices();
    DisplayAppState().exeDir = CAppFolders::ProgramDir();
    ConnectDeviceConfig();
    QTemporaryDir temp;
    Units();
    Screens();
    Projects(temp);
    Macros();
    Pictures();
    RunData();
    Links();
    Texts();
    std::printf("fuzzcorpus: %d files written to %s\n", g_written, argv[1]);
    return 0;
}
