/*
 * Owns a project's common code and its ordered list of macro functions, and passes them to and
 * from files, records and the build tool. Import and paste both parse a function, make its name
 * unique and then add it; CreateFunc settles the name but leaves the adding to its caller. AddFunc
 * itself does not compare names. The list order is kept in saving and in building. The common code
 * is made on first use, so m_common may be null until GetCommonCode is called.
 */
#include "macros/MacroManager.h"

#include "macros/MacroBuildTool.h"
#include "macros/MacroComFunc.h"
#include "macros/MacroFunc.h"
#include "model/Project.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/TextCompare.h"

#include <QFile>
#include <QString>

#include <algorithm>

namespace {

// Smallest bytes a function record can take: code record (2 + 4), reserved
// (2), four empty text fields (4 each) and the time stamp (4).
constexpr size_t kMinFuncRecord = 6 + 2 + 4 * 4 + 4;

} // namespace

CMacroManager::CMacroManager() = default;

CMacroManager::~CMacroManager()
{
    RemoveAll();
}

std::unique_ptr<CMacroFunc> CMacroManager::CreateFunc(const std::string& name, const std::string& version,
                                                      const std::string& note2, const std::string& note1,
                                                      int32_t time)
{
    auto func = std::make_unique<CMacroFunc>();
    // The name is compared with the list as it stands now. Add the new function before creating
    // the next one, or both can get the same name.
    func->SetName(FindFunc(name) ? GetUniqueName() : name);
    func->SetVersion(version);
    func->SetNote2(note2);
    func->SetNote1(note1);
    func->SetTime(time);
    return func;
}

std::string CMacroManager::GetUniqueName() const
{
    // Takes the lowest free number: with Func1 and FUNC3 in the list it returns Func2, and once
    // that is added, Func4.
    for (int i = 1;; ++i) {
        std::string name = "Func" + std::to_string(i);
        if (!FindFunc(name))
            return name;
    }
}

CMacroFunc* CMacroManager::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_funcs[static_cast<size_t>(index)].get();
}

CMacroFunc* CMacroManager::ImportFile(const std::string& path, std::string* error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "cannot open " + path + ": " + file.errorString().toStdString();
        return nullptr;
    }
    const QByteArray raw = file.readAll();
    // readAll has no failure result of its own, so the file's error state has to tell a broken
    // read from a complete one.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = "cannot read " + path + ": " + file.errorString().toStdString();
        return nullptr;
    }
    const std::vector<uint8_t> bytes(raw.begin(), raw.end());
    std::unique_ptr<CMacroFunc> func = CMacroFunc::FromFcx(bytes, error);
    if (!func)
        return nullptr;
    // Must come before AddFunc: once listed, the function would find its own name and be renamed
    // without need.
    MakeNameUnique(*func);
    return AddFunc(std::move(func));
}

CMacroComFunc* CMacroManager::GetCommonCode()
{
    if (!m_common)
        m_common = std::make_unique<CMacroComFunc>();
    return m_common.get();
}

// Not const, because asking for the common code may create it.
bool CMacroManager::IsEmpty()
{
    return m_funcs.empty() && GetCommonCode()->IsCodeEmpty();
}

// Pointers handed out earlier by GetAt, AddFunc or GetCommonCode dangle after this.
void CMacroManager::RemoveAll()
{
    m_common.reset();
    m_funcs.clear();
}

bool CMacroManager::CompileAll(bool compileOnly, std::string& outputPath, std::string& errors)
{
    // The pointers are borrowed from m_funcs, in the same order, since a function's position is
    // its index on the panel.
    std::vector<const CMacroFunc*> list;
    for (const auto& f : m_funcs)
        list.push_back(f.get());
    return GetMacroBuildTool()->CompileFunctions(list, GetCommonCode(), compileOnly, outputPath, errors);
}

bool CMacroManager::Build(std::vector<uint8_t>& image, std::string& errors)
{
    // Cleared first, so a failed build leaves no old image behind. Success with an empty image
    // means there was nothing to build.
    image.clear();
    if (IsEmpty())
        return true;
    std::string outputPath;
    if (!CompileAll(false, outputPath, errors))
        return false;
    QFile file(QString::fromStdString(outputPath));
    if (!file.open(QIODevice::ReadOnly)) {
        errors += "cannot read the macro image " + outputPath + ": " + file.errorString().toStdString() + "\r\n";
        return false;
    }
    const QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        errors += "cannot read the macro image " + outputPath + ": " + file.errorString().toStdString() + "\r\n";
        return false;
    }
    image.assign(all.begin(), all.end());
    return true;
}

void CMacroManager::Save(CByteWriter& w) const
{
    // Without common code yet: the empty one GetCommonCode() would make.
    if (m_common)
        m_common->SaveToBuffer(w);
    else
        CMacroComFunc().SaveToBuffer(w);
    w.I32(static_cast<int32_t>(m_funcs.size()));
    for (const auto& func : m_funcs)
        func->SaveToBuffer(w);
}

// Adds the functions read to those already listed; call RemoveAll first when the section is to
// replace them.
bool CMacroManager::LoadFromBuffer(CByteReader& r)
{
    // Read everything aside first: a section that breaks off half-way must
    // not leave half a macro list in the project.
    CMacroComFunc common;
    // A stored code length of 0 keeps the text the object starts with, so the temporary one starts
    // from the present code.
    common.SetCode(GetCommonCode()->GetCode());
    if (!common.LoadFromBuffer(r))
        return false;
    const int32_t count = r.I32();
    if (!r.Ok())
        return false;
    std::vector<std::unique_ptr<CMacroFunc>> funcs;
    // A count of 0 or less means no functions; the common code is still taken over.
    if (count > 0) {
        // Refuses an impossible count before memory is reserved for it. A record takes at least 28
        // bytes, so a count of 4 needs 112 bytes to be left.
        if (!r.CanHold(static_cast<uint64_t>(count), kMinFuncRecord))
            return false;
        funcs.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            auto func = std::make_unique<CMacroFunc>();
            if (!func->LoadFromBuffer(r))
                return false;
            funcs.push_back(std::move(func));
        }
    }
    // Everything has been read by now, so the project changes only for a whole section.
    GetCommonCode()->SetCode(common.GetCode());
    for (auto& func : funcs)
        m_funcs.push_back(std::move(func));
    return true;
}

bool CMacroManager::FindFunc(const std::string& name) const
{
    // Letter case is ignored, so "func1" finds Func1.
    return std::any_of(m_funcs.begin(), m_funcs.end(),
                       [&](const std::unique_ptr<CMacroFunc>& f) { return EqualNoCase(f->GetName(), name); });
}

CMacroFunc* CMacroManager::AddFunc(std::unique_ptr<CMacroFunc> func)
{
    // Keeps null out of the list, whose entries are used elsewhere without a test.
    if (!func)
        return nullptr;
    // The list holds pointers, so a function stays at its address when the list grows and the
    // returned pointer remains good.
    m_funcs.push_back(std::move(func));
    return m_funcs.back().get();
}

std::unique_ptr<CMacroFunc> CMacroManager::RemoveFunc(CMacroFunc* func)
{
    auto it = std::find_if(m_funcs.begin(), m_funcs.end(),
                           [func](const std::unique_ptr<CMacroFunc>& f) { return f.get() == func; });
    if (it == m_funcs.end())
        return nullptr;
    // Ownership is taken out before the erase, which would otherwise destroy the function. Those
    // behind it move up by one, which changes their index on the panel.
    std::unique_ptr<CMacroFunc> owned = std::move(*it);
    m_funcs.erase(it);
    return owned;
}

CMacroFunc* CMacroManager::PasteRecord(const std::vector<uint8_t>& data, std::string* error)
{
    std::unique_ptr<CMacroFunc> func = CMacroFunc::FromRecord(data, error);
    if (!func)
        return nullptr;
    MakeNameUnique(*func);
    return AddFunc(std::move(func));
}

void CMacroManager::MakeNameUnique(CMacroFunc& func) const
{
    if (FindFunc(func.GetName()))
        func.SetName(GetUniqueName());
}

CMacroManager* MacroManagerOf(CProject& project)
{
    // Only this overload creates a missing manager; the const one returns null for such a project.
    if (!project.macros)
        project.macros = std::make_unique<CMacroManager>();
    return dynamic_cast<CMacroManager*>(project.macros.get());
}

const CMacroManager* MacroManagerOf(const CProject& project)
{
    return dynamic_cast<const CMacroManager*>(project.macros.get());
}

// Asks for the current project on every call, so the result follows a change of project.
CMacroManager* GetMacroManager() { return MacroManagerOf(CurrentProject()); }
