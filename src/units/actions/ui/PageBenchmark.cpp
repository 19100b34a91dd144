/*
 * Edits a benchmark action made of two value groups, A and B, and three further numbers. Each
 * group keeps its values as raw 32 bits, which Show turns into text and Read turns back by the
 * group's format. OnInitDialog builds the edits from m_setup, OnKillActive guards the counts, and
 * OnApply writes straight into the action's members without updating m_setup. OnApply finishes its
 * checks before the first write, so a refused entry changes nothing in the action.
 */
#include "units/actions/ui/PageBenchmark.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/Property.h"
#include "model/UnitRecordLayout.h"
#include "platform/FloatText.h"
#include "platform/MessageBoxCodes.h"
#include "units/actions/OperandText.h"
#include "units/actions/UnitActBenchmark.h"
#include "units/actions/ui/DecimalEdit.h"
#include "units/actions/ui/OperandCheck.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

#include <cstdio>
#include <cstring>

namespace {

// Shared by CountOf and the refusal in OnKillActive, so the range tested and the range reported
// stay the same.
constexpr int kMaxCount = 255;

} // namespace

CPageBenchmark::CPageBenchmark(const SPageBenchmarkSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Benchmark"), parent)
    , m_setup(setup)
{
    setObjectName("CPageBenchmark");
}

QString CPageBenchmark::Show(int format, int32_t bits)
{
    char buf[64] = "";
    // The same bits read differently by format: -1 gives "-1" in decimal, "FFFFFFFF" in
    // hexadecimal and "4294967295" in unsigned. An unknown format leaves the buffer empty and so
    // gives an empty text.
    switch (format) {
    case COperandText::kDecimal: std::snprintf(buf, sizeof buf, "%d", bits); break;
    case COperandText::kHex: std::snprintf(buf, sizeof buf, "%X", unsigned(bits)); break;
    case COperandText::kFloat: {
        float f;
        // Copies the bit pattern instead of converting the number: the integer 1065353216 becomes
        // the float 1.0.
        std::memcpy(&f, &bits, sizeof f);
        return QString::fromStdString(CFloatText::SixDecimals(f));
    }
    case COperandText::kUnsigned: std::snprintf(buf, sizeof buf, "%u", unsigned(bits)); break;
    default: break;
    }
    return QString::fromLatin1(buf);
}

bool CPageBenchmark::Read(int format, const QString& text, int32_t& bits)
{
    // The whole text, in the format's 32 bits (see COperandText).
    return COperandText::ReadPlain(text.trimmed().toStdString(), format, bits);
}

// Builds the controls of one group; the string arguments are the controls' object names. The
// values are shown in the stored format, while the count is always decimal.
CPageBenchmark::SGroupEdits CPageBenchmark::MakeGroup(const SPageBenchmarkSetup::SGroup& g, const char* format,
                                                      const char* first, const char* second, const char* step,
                                                      const char* count)
{
    SGroupEdits e;
    e.format = new QComboBox(this);
    e.format->setObjectName(format);
    // The item's index is used directly as the format code by Show, Read and OperandCheck, so the
    // order here must agree with the codes in COperandText.
    e.format->addItems({tr("Decimal"), tr("Hexadecimal"), tr("Float"), tr("Unsigned")});
    e.format->setCurrentIndex(g.format >= 0 && g.format < 4 ? g.format : -1);
    // Changing the format does not rewrite the texts. A value shown as "10" in decimal is read as
    // 16 if the user switches to hexadecimal and applies.
    connect(e.format, &QComboBox::currentIndexChanged, this, [this] { SetModified(); });
    auto edit = [this](const char* id, const QString& text) {
        auto* line = new QLineEdit(text, this);
        line->setObjectName(id);
        connect(line, &QLineEdit::textEdited, this, [this] { SetModified(); });
        return line;
    };
    e.first = edit(first, Show(g.format, g.first));
    e.second = edit(second, Show(g.format, g.second));
    e.step = edit(step, Show(g.format, g.step));
    e.count = DecimalEdit(this, count, g.count);
    return e;
}

void CPageBenchmark::OnInitDialog()
{
    m_a = MakeGroup(m_setup.a, "9015", "9021", "9022", "1000", "23012");
    m_b = MakeGroup(m_setup.b, "9016", "23013", "23014", "9024", "9328");
    m_further1 = DecimalEdit(this, "1354", m_setup.further1);
    m_further2 = DecimalEdit(this, "1001", m_setup.further2);
    m_further3 = DecimalEdit(this, "1299", m_setup.further3);
    auto* form = new QFormLayout(this);
    for (const auto& [name, g] : {std::pair{tr("A"), &m_a}, std::pair{tr("B"), &m_b}}) {
        form->addRow(tr("Format %1:").arg(name), g->format);
        form->addRow(tr("First value %1:").arg(name), g->first);
        form->addRow(tr("Second value %1:").arg(name), g->second);
        form->addRow(tr("Count %1:").arg(name), g->count);
        form->addRow(tr("Step %1:").arg(name), g->step);
    }
    form->addRow(tr("Further value &1:"), m_further1);
    form->addRow(tr("Further value &2:"), m_further2);
    form->addRow(tr("Further value &3:"), m_further3);
}

// Takes the whole trimmed text as a decimal number from 1 to 255. The output is overwritten even
// when the result is false ("256" leaves 256, "abc" leaves 0), so callers must use it only on
// true.
bool CPageBenchmark::CountOf(const QLineEdit* edit, int& count)
{
    bool ok = false;
    count = edit->text().trimmed().toInt(&ok);
    return ok && count >= 1 && count <= kMaxCount;
}

bool CPageBenchmark::OnKillActive()
{
    // The edits do not exist before OnInitDialog, and there is then nothing to check.
    if (!m_a.count)
        return true;
    int count = 0;
    // Group A is tested first, so with two bad counts the refusal concerns A's edit.
    for (const SGroupEdits* g : {&m_a, &m_b})
        if (!CountOf(g->count, count))
            return PageFieldCheck::Refuse(g->count, 1, kMaxCount);
    return true;
}

bool CPageBenchmark::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* action = sheet ? dynamic_cast<CUnitActBenchmark*>(sheet->m_pUnit) : nullptr;
    int countA = 0, countB = 0;
    // The calls to CountOf also fill countA and countB for the writes below. When one of these
    // conditions fails, none of the page's values is stored and the base class alone decides the
    // result.
    if (!action || !m_a.count || !CountOf(m_a.count, countA) || !CountOf(m_b.count, countB))
        return CPropertyPage::OnApply();
    // The further values as typed, each within what the action's download
    // record holds it in (the first in 16 bits); nothing is stored while
    // one is refused.
    using B = CUnitActBenchmark;
    // Starts from the action's current numbers. The three arrays run in parallel, so index i must
    // mean the same value in each; the member pointer is what lets MemberLimit find the range for
    // that field.
    int32_t further[3] = {action->m_further1, action->m_further2, action->m_further3};
    QLineEdit* edits[3] = {m_further1, m_further2, m_further3};
    int32_t B::* const members[3] = {&B::m_further1, &B::m_further2, &B::m_further3};
    for (int i = 0; i < 3; ++i) {
        const UnitRecord::SMemberLimit limit = UnitRecord::MemberLimit(*action, CPageMember<B>(members[i]));
        if (!ReadDecimal(edits[i], further[i], limit.low, limit.high))
            return false;
    }
    // The values of each group as the page showed them, or one number the
    // chosen format reads whole in its 32 bits.
    auto typed = [](const SGroupEdits& e, int32_t storedFormat, int32_t first, int32_t second, int32_t step) {
        // With no format selected the index is -1, and the group's stored format is used instead.
        const int format = e.format->currentIndex() >= 0 ? e.format->currentIndex() : storedFormat;
        // In another format than stored, a text shown is read like a typed one.
        auto accepts = [&](QLineEdit* edit, int32_t value) {
            return format == storedFormat
                       ? OperandCheck::Accepts(edit, format, false, Show(storedFormat, value).toStdString())
                       : OperandCheck::Accepts(edit, format, false);
        };
        return accepts(e.first, first) && accepts(e.second, second) && accepts(e.step, step);
    };
    // Both groups are checked before either is written, so an error in B cannot leave A already
    // changed.
    if (!typed(m_a, action->m_formatA, action->m_firstA, action->m_secondA, action->m_stepA) ||
        !typed(m_b, action->m_formatB, action->m_firstB, action->m_secondB, action->m_stepB))
        return false;
    auto group = [](const SGroupEdits& e, int count, int32_t& format, int32_t& first, int32_t& second,
                    int32_t& countField, int32_t& step) {
        // The format is settled first because the reads below depend on it. With no selection the
        // action keeps its format, matching the choice made in the check above.
        if (e.format->currentIndex() >= 0)
            format = e.format->currentIndex();
        // The result can be ignored: the text has passed the check, and a text that Read cannot
        // take leaves the action's stored bits unchanged.
        Read(format, e.first->text(), first);
        Read(format, e.second->text(), second);
        countField = count;
        Read(format, e.step->text(), step);
        // Comes last because it needs the new format, both values and the count; the typed step is
        // an input here, and the returned step is what gets stored.
        step = CUnitActBenchmark::ComputeStep(format, first, second, count, step);
    };
    // The parameters are references to the action's own fields, so this call is the point where
    // group A is stored.
    group(m_a, countA, action->m_formatA, action->m_firstA, action->m_secondA, action->m_countA, action->m_stepA);
    group(m_b, countB, action->m_formatB, action->m_firstB, action->m_secondB, action->m_countB, action->m_stepB);
    action->m_further1 = further[0];
    action->m_further2 = further[1];
    action->m_further3 = further[2];
    return CPropertyPage::OnApply();
}
