#include "model/Pic.h"

#include "model/AppServices.h"
#include "model/PanelSettings.h"
#include "model/PicCompanions.h"
#include "model/ProjectNodes.h"
#include "model/ScreenEnvironment.h"
#include "model/TreeNode.h"
#include "model/Unit.h"
#include "model/UnitRecord.h"
#include "platform/ByteHandOver.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/MessageService.h"
#include "platform/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

// Template types renamed once: every type-79 unit is read as type 80 with
// its version kept.
constexpr int kOldTrendTemplateType = 79;
constexpr int kTrendTemplateType = 80;

// The smallest unit record is its 4-byte type key (the NOP unit).
constexpr size_t kMinUnitRecord = 4;

std::string TemplateFileName(const std::string& prefix, int number)
{
    return prefix + std::to_string(number) + ".stp";
}

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

} // namespace

CPic::CPic()
    : m_width(PanelSettings().g_PanelWidth),
      m_height(PanelSettings().g_PanelHeight),
      m_background(ScreenEnvironment().ProjectBackground())
{
}

CPic::~CPic()
{
    if (m_openView && ScreenEnvironment().closeEditor)
        ScreenEnvironment().closeEditor(*this);
}

void CPic::DeleteAllUnits() { m_units.clear(); }

CUnit* CPic::AddUnit(std::unique_ptr<CUnit> unit)
{
    m_units.push_back(std::move(unit));
    return m_units.back().get();
}

// ---- persistence ------------------------------------------------------------

int CPic::GetSaveSize() const
{
    CByteWriter counter = CByteWriter::Counter();
    if (!WriteToBuffer(counter))
        return -1;
    return static_cast<int>(counter.Size());
}

bool CPic::WriteToBuffer(CByteWriter& w, std::string* error) const
{
    w.I32(m_number);
    w.I32(m_width);
    w.I32(m_height);
    w.U8(static_cast<uint8_t>(m_display & 0xFF));
    w.U32(m_background);
    // The count is 16 bits wide; a screen holds far fewer units than that,
    // and a count that does not match the records would make the body
    // unreadable, so a larger screen is refused.
    if (m_units.size() > 0xFFFF) {
        SetError(error, "screen " + std::to_string(m_number) + " has more than 65535 units");
        return false;
    }
    w.U16(static_cast<uint16_t>(m_units.size()));
    for (size_t i = 0; i < m_units.size(); ++i) {
        std::string why;
        if (!CUnitRecord::Write(w, *m_units[i], &why)) {
            // The user finds the unit by its screen, its place and its kind.
            const CUnit& unit = *m_units[i];
            std::string label = unit.GetTypeName();
            if (!unit.m_name.empty())
                label += " \"" + (unit.m_name.size() > 24 ? unit.m_name.substr(0, 24) + "..." : unit.m_name) + "\"";
            SetError(error, "screen " + std::to_string(m_number) + ", unit " + std::to_string(i + 1) + " (" + label
                                + "): " + why);
            return false;
        }
        // The record is whole: nothing before it is patched again.
        CByteHandOver::Point(w);
    }
    return true;
}

bool CPic::ReadFromBuffer(CByteReader& r, uint16_t version)
{
    // Everything is read into locals first: a body that fails leaves the
    // screen as it was.
    int32_t number = r.I32();
    const int32_t width = r.I32();
    const int32_t height = r.I32();
    if (version < 5)
        r.Skip(1);
    int32_t display = m_display;
    uint32_t background = m_background;
    if (version >= 35)
        display = r.U8();
    if (version >= 36)
        background = r.U32();
    const uint16_t count = r.U16();
    if (!r.Ok() || !r.CanHold(count, kMinUnitRecord))
        return false;

    IAppServices& app = AppServices();
    UnitList loaded;
    loaded.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        std::unique_ptr<CUnit> unit = app.LoadUnitFromBuffer(r);
        if (!unit) {
            if (r.Ok())
                r.Fail("unit " + std::to_string(i) + " of the screen body cannot be read");
            return false;
        }
        if ((unit->m_templateCode & 0xFFFF) == kOldTrendTemplateType)
            unit->m_templateCode = (unit->m_templateCode & ~0xFFFF) | kTrendTemplateType;
        if (std::unique_ptr<CUnit> kept = CUnit::UpgradeTemplateUnit(std::move(unit)))
            loaded.push_back(std::move(kept));
    }
    if (number == -1) {
        // The first number free among the screens read so far.
        if (ReadingAhead()) {
            ReadAheadRefused() = true;
            return false;
        }
        number = FirstFreeNumber();
    }
    m_number = number;
    m_width = width;
    m_height = height;
    m_display = display;
    m_background = background;
    // A screen's list is seldom added to after it was read: room for what was
    // read. A screen read new takes the list as it is.
    if (m_units.empty()) {
        m_units = std::move(loaded);
    } else {
        m_units.reserve(m_units.size() + loaded.size());
        for (auto& unit : loaded)
            m_units.push_back(std::move(unit));
    }
    return true;
}

int CPic::FirstFreeNumber()
{
    const CTreeNode* folder = ProjectNodes().ScreenFolder.get();
    int n = 1;
    while (folder && folder->IsScreenNumberUsed(n, -1))
        ++n;
    return n;
}

std::vector<uint8_t> CPic::TemplateBytes(uint16_t templateNumber, uint16_t version, std::string* error) const
{
    CByteWriter w;
    w.Bytes(kTemplateMagic, sizeof kTemplateMagic);
    w.U16(templateNumber);
    w.U16(version);
    if (!WriteToBuffer(w, error))
        return {};
    return w.Take();
}

bool CPic::SaveAsTemplate(const std::string& dir, const std::string& prefix, uint16_t templateNumber,
                          uint16_t version, std::string* error) const
{
    const QString path = QString::fromStdString(dir + "/" + TemplateFileName(prefix, m_number));
    const QFileInfo info(path);
    // The read-only attribute is the file's lack of write permission, judged
    // from its bits: an administrator could write it anyway, but the user
    // marked it to be kept.
    if (info.exists() && info.isFile() && !(info.permissions() & QFileDevice::WriteOwner)) {
        CMessageService::MessageBox(QString("The file %1 is read-only and cannot be written. Allow writing to it, or "
                                            "choose another name.")
                                        .arg(QDir::toNativeSeparators(path)),
                                    MB_OK);
        SetError(error, "the file is read-only");
        return false;
    }
    const std::vector<uint8_t> bytes = TemplateBytes(templateNumber, version, error);
    if (bytes.empty())
        return false;
    return CFileWriter::Save(QFile::encodeName(path).toStdString(),
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

bool CPic::LoadTemplate(const std::string& dir, const std::string& prefix, std::string* error)
{
    const QString path = QString::fromStdString(dir + "/" + TemplateFileName(prefix, m_number));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetError(error, "cannot open " + path.toStdString());
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        SetError(error, "cannot read " + path.toStdString());
        return false;
    }
    return LoadTemplateBytes(std::vector<uint8_t>(data.begin(), data.end()), error);
}

bool CPic::LoadTemplateBytes(const std::vector<uint8_t>& bytes, std::string* error)
{
    if (bytes.size() < sizeof kTemplateMagic || std::memcmp(bytes.data(), kTemplateMagic, sizeof kTemplateMagic) != 0) {
        SetError(error, "not a screen template file");
        return false;
    }
    CByteReader r(bytes);
    r.Skip(sizeof kTemplateMagic);
    r.U16(); // the template number: the caller's choice, not needed to read
    const uint16_t version = r.U16();
    // Read into a scratch screen so that a damaged body changes nothing here.
    // Fields an older body does not carry keep this screen's values.
    CPic scratch;
    scratch.m_number = m_number;
    scratch.m_width = m_width;
    scratch.m_height = m_height;
    scratch.m_display = m_display;
    scratch.m_background = m_background;
    if (!r.Ok() || !scratch.ReadFromBuffer(r, version)) {
        SetError(error, r.Error().empty() ? std::string("truncated screen template file") : r.Error());
        return false;
    }
    if (m_openView && ScreenEnvironment().releaseEditorSelection)
        ScreenEnvironment().releaseEditorSelection(*this);
    m_units = std::move(scratch.m_units);
    m_number = scratch.m_number;
    m_width = scratch.m_width;
    m_height = scratch.m_height;
    m_display = scratch.m_display;
    m_background = scratch.m_background;
    return true;
}

// ---- editor and tree --------------------------------------------------------

bool CPic::IsInTree(const CTreeNode* node) const
{
    if (!node)
        return false;
    if (node->IsLeaf())
        return node->m_pic.get() == this;
    for (const auto& child : node->m_children)
        if (IsInTree(child.get()))
            return true;
    return false;
}

// ---- changes passed on to the units -----------------------------------------

void CPic::Scale(double sx, double sy, int mode)
{
    m_width = static_cast<int32_t>(m_width * sx + 0.5);
    m_height = static_cast<int32_t>(m_height * sy + 0.5);
    if (m_openView && ScreenEnvironment().editorScreenResized)
        ScreenEnvironment().editorScreenResized(*this);
    for (auto& unit : m_units) {
        unit->ScaleBy(sx, sy, mode);
        unit->AdaptToPanelColors();
    }
}

void CPic::DeviceRemoved(int deviceIndex, int mode)
{
    for (auto& unit : m_units)
        unit->DeviceRemoved(deviceIndex, mode);
}

void CPic::FixDeviceAddress(int mode)
{
    for (auto& unit : m_units)
        unit->FixDeviceAddress(mode);
}

void CPic::ReplaceVariable(CUnit* from, CUnit* to)
{
    if (!from || !to)
        return;
    for (auto& unit : m_units)
        unit->ReplaceVariable(from, to);
}

bool CPic::ReferencesScreen(const std::vector<uint32_t>* numbers) const
{
    if (!numbers || numbers->empty())
        return false;
    for (const auto& unit : m_units)
        if (unit->ReferencesScreen(numbers))
            return true;
    return false;
}
