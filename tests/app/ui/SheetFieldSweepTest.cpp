// Every editable field of every sheet the sheet service opens, for every
// class of the unit factory and every template tool, swept with values a
// user may type that the unit cannot hold: each is either refused with a
// message naming the field (the sheet staying open, the unit as it was) or
// comes back as typed from the sheet, from the unit's saved record read
// again, and from its compiled record.

#include "app/ProjectTestSupport.h"
#include "app/templates/TemplateLibrary.h"
#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/Property.h"
#include "inhouse/ui/TemplatePages.h"
#include "inhouse/ui/WidgetPropertySheetService.h"
#include "model/PanelSettings.h"
#include "model/UnitCompileContext.h"
#include "model/UnitDownloadContext.h"
#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "model/UnitServices.h"
#include "platform/ByteWriter.h"
#include "platform/CodePage.h"
#include "platform/PropertySheetService.h"
#include "platform/ui/PropertyPage.h"
#include "support/CurrentEnglish.h"
#include "support/TemplatePagesFixture.h"
#include "units/actions/ui/ActionPages.h"
#include "units/data/ui/DataPages.h"
#include "units/data/ui/KeyPages.h"
#include "units/shapes/ui/ShapePages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextEdit>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// What a row of the value table is about: a number, or a text that only a
// text field keeps (a number field refuses it or holds it), or a text of
// control characters that only text fields are given.
enum class EValueKind { Number, Text, Control };

struct SHostile
{
    const char* what;
    QString typed;
    EValueKind kind;
};

// "a", every control character but the zero, the tab and the line ends,
// and "b".
QString ControlCharacters()
{
    QString text = "a";
    for (char16_t c = 1; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r')
            text += QChar(c);
    return text + QChar(0x7F) + "b";
}

std::vector<SHostile> HostileValues()
{
    // "12abc" first: a field that keeps it as typed is a text field.
    return {
        {"a number and letters", "12abc", EValueKind::Number},
        {"past a byte", "256", EValueKind::Number},
        {"past 16 bits", "65536", EValueKind::Number},
        {"minus one", "-1", EValueKind::Number},
        {"past 31 bits", "2147483648", EValueKind::Number},
        {"past 32 bits", "4294967296", EValueKind::Number},
        {"eleven digits", "99999999999", EValueKind::Number},
        {"300 x", QString(300, QChar('x')), EValueKind::Text},
        {"200 Chinese characters", QString(200, QChar(0x6C34)), EValueKind::Text},
        // Texts pasted with characters no key types: refused, or kept
        // whole (a stored text that ends at a zero must never get one).
        {"a zero inside", QString("ab") + QChar(0) + "cd", EValueKind::Control},
        {"a tab and line ends", "a\tb\nc\rd\r\ne", EValueKind::Control},
        {"the other control characters", ControlCharacters(), EValueKind::Control},
        {"half of a surrogate pair", QString("ab") + QChar(0xD800) + "cd", EValueKind::Control},
    };
}

// One field a user can type into: the page it is on and its place among the
// page's editable controls, in the order the page holds them.
struct SField
{
    int page = 0;
    int ordinal = 0;
    QString pageName; // the page's class
    QString control;  // object name, to find it again
    QString label;    // as the field's label reads, without its marks
    bool spin = false;
    long long low = 0, high = 0; // a spin box's range
};

// Pages every unit of a kind shows, whose limits come from the panel rather
// than the unit's class: their fields get the whole table on the first sheet
// that shows them and one value on every other.
bool SharedPage(const QString& page)
{
    static const std::set<QString> shared = {"CPagePosStdCommon", "CPagePosActCommon", "CPageColorCommon",
                                             "CPageFontCommonEx", "CPageLineStyle",    "CPageFill",
                                             "CPageSubVarCommon"};
    return shared.count(page) > 0;
}

// The controls of `page` a user types into, in a fixed order.
std::vector<QWidget*> Editable(QWidget* page)
{
    std::vector<QWidget*> out;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page) || !w->isEnabledTo(page) || !w->isEnabled())
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // A spin box's own edit is the spin box; an editable combo box's
            // edit is typed into.
            if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) || edit->isReadOnly())
                continue;
            out.push_back(w);
        } else if (qobject_cast<QSpinBox*>(w) || qobject_cast<QDoubleSpinBox*>(w)) {
            if (!static_cast<QAbstractSpinBox*>(w)->isReadOnly())
                out.push_back(w);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            if (!plain->isReadOnly())
                out.push_back(w);
        } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
            if (!rich->isReadOnly())
                out.push_back(w);
        }
    }
    return out;
}

QString Shown(const QWidget* w)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (auto* spin = qobject_cast<const QSpinBox*>(w))
        return QString::number(spin->value());
    if (auto* spin = qobject_cast<const QDoubleSpinBox*>(w))
        return QString::number(spin->value(), 'g', 17);
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<const QTextEdit*>(w))
        return rich->toPlainText();
    return {};
}

std::optional<long long> WholeNumber(const QString& text)
{
    static const QRegularExpression whole("^[-+]?[0-9]{1,18}$");
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    return text.toLongLong();
}

// `text` for a failure's message: control characters and surrogate halves
// by their codes.
std::string Printable(const QString& text)
{
    QString out;
    for (const QChar c : text)
        out += c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate()
                   ? QString("\\x%1").arg(c.unicode(), 2, 16, QChar('0'))
                   : QString(c);
    return out.toStdString();
}

// Types `text` as a user would; false when the control cannot take it at all
// (a spin box keeps to its range and to numbers: the field holds it).
bool Enter(QWidget* w, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // What the edit's validator lets no one type, the field holds.
        if (const QValidator* validator = edit->validator()) {
            QString text2 = text;
            int position = 0;
            if (validator->validate(text2, position) == QValidator::Invalid)
                return false;
        }
        edit->setFocus();
        edit->setText(text);
        Q_EMIT edit->textEdited(text);
        if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget()))
            Q_EMIT combo->editTextChanged(text);
        return edit->text() == text;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        const std::optional<long long> n = WholeNumber(text);
        if (!n || *n < spin->minimum() || *n > spin->maximum())
            return false;
        spin->setValue(int(*n));
        return true;
    }
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok || d < spin->minimum() || d > spin->maximum())
            return false;
        spin->setValue(d);
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->setPlainText(text);
        return true;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        rich->setPlainText(text);
        return true;
    }
    return false;
}

// The same value, as a page may show it again: the text itself, or the same
// number (a float field shows its decimals).
bool SameValue(const QString& typed, const QString& shown)
{
    if (typed == shown)
        return true;
    // A float field shows the float the number makes.
    bool a = false, b = false;
    const double x = typed.toDouble(&a), y = shown.toDouble(&b);
    return a && b && (x == y || float(x) == float(y)) && WholeNumber(typed).has_value();
}

// Runs each sheet as the program's service does, every page set up, lets
// `edit` work on it, then presses OK (or Cancel when `cancel`).
class SweepSheetService final : public CPropertySheetService
{
public:
    std::function<void(CProperty&)> edit;
    bool cancel = false;
    bool refused = false;

    bool Run(const SPropertySheetRequest& request) override
    {
        std::vector<std::string> missing;
        std::unique_ptr<CProperty> sheet = CWidgetPropertySheetService::BuildSheet(request, &missing);
        sheet->show();
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            sheet->SetActivePage(i);
        sheet->SetActivePage(0);
        if (edit)
            edit(*sheet);
        if (cancel) {
            sheet->PressCancel();
            return false;
        }
        sheet->PressOk();
        refused = sheet->isVisible();
        if (refused)
            sheet->PressCancel();
        return !refused;
    }
};

// Fields whose page computes what it stores from what is typed, or takes it
// by another gesture than OK (and so shows another value when it opens
// again), with why: they are still typed into, but what they keep is not
// compared.
struct SComputed
{
    const char* subject; // empty: any
    const char* page;
    const char* control; // empty: every field of the page
    const char* why;
};
constexpr SComputed kComputed[] = {
    {"", "CPageArc", "", "the arc's points are put on the ellipse at their angles"},
    {"CUnitText", "CPageTextData", "9029", "a static text is as wide as its text"},
    {"", "CPageBenchmark", "1000", "the step is computed from the first and second values and the count"},
    {"", "CPageBenchmark", "9024", "the step is computed from the first and second values and the count"},
    {"", "CPageCode", "", "the C code is compiled on OK and its errors shown on the page"},
    {"", "CPageDatabase", "1000", "an entry field of the list, taken by its Add button"},
    {"", "CPageDatabase", "1323", "an entry field of the list, taken by its Add button"},
    {"", "CPageStruct", "1323", "the selected member's value, taken into the list as it is typed"},
    {"", "CPagePolygon", "", "the point entry, taken into the list by Enter"},
    {"", "CPageMoveAnimal", "1016", "the point entry of the path"},
    {"", "CPageMoveAnimal", "1115", "the point entry of the path"},
    {"", "CPageTimeChart", "xMarkValues", "a list of label values, shown with one value for every mark"},
};

const SComputed* Computed(const std::string& subject, const QString& page, const QString& control)
{
    for (const SComputed& c : kComputed)
        if ((!*c.subject || subject.rfind(c.subject, 0) == 0) && page == c.page && (!*c.control || control == c.control))
            return &c;
    return nullptr;
}

// A sheet's unit: one factory class or one template tool.
struct SSubject
{
    std::string name;
    std::function<std::unique_ptr<CUnit>()> make;
};

class SheetFieldSweepTest : public CTemplatePagesTest<SweepSheetService>
{
protected:
    void SetUp() override
    {
        RegisterShapePages();
        RegisterActionPages();
        RegisterDataPages();
        RegisterKeyPages();
        CTemplatePagesTest::SetUp();
        DisplayAppState().unitFactory = [](uint32_t key) { return CUnitFactory::Create(key); };
        UnitServices().loadString = [](int id) { return "S" + std::to_string(id); };
    }

    void Sweep(size_t share, size_t shares);

    std::vector<SSubject> Subjects()
    {
        std::vector<SSubject> out;
        for (const CUnitFactory::ClassKey& key : CUnitFactory::ClassKeys()) {
            if (!key.create)
                continue;
            auto create = key.create;
            out.push_back({key.className, [create] {
                               std::unique_ptr<CUnit> unit = create();
                               unit->m_x = 24, unit->m_y = 32, unit->m_width = 60, unit->m_height = 20;
                               unit->CommitGeometry();
                               return unit;
                           }});
        }
        for (const TemplateLibrary::SEntry& entry : TemplateLibrary::Entries()) {
            if (!entry.file || !TemplateLibrary::Build(entry.type))
                continue;
            const unsigned key = entry.key;
            out.push_back({"template " + std::to_string(key), [key] { return CUnitFactory::Create(key); }});
        }
        return out;
    }

    // The fields of the unit's sheet as it opens.
    std::vector<SField> Fields(CUnit& unit)
    {
        std::vector<SField> fields;
        m_service.edit = [&](CProperty& sheet) {
            for (int p = 0; p < sheet.GetPageCount(); ++p) {
                const std::vector<QWidget*> controls = Editable(sheet.GetPage(p));
                for (int i = 0; i < int(controls.size()); ++i) {
                    QWidget* w = controls[size_t(i)];
                    QString label = PageFieldCheck::FieldName(w);
                    label.remove('&');
                    while (label.endsWith(':') || label.endsWith(' '))
                        label.chop(1);
                    SField f{p, i, sheet.GetPage(p)->objectName(), w->objectName(), label};
                    if (auto* spin = qobject_cast<QSpinBox*>(w))
                        f.spin = true, f.low = spin->minimum(), f.high = spin->maximum();
                    if (auto* spin = qobject_cast<QDoubleSpinBox*>(w))
                        f.spin = true, f.low = (long long)spin->minimum(), f.high = (long long)spin->maximum();
                    fields.push_back(f);
                }
            }
        };
        m_service.cancel = true;
        unit.ShowPropertyDialog(nullptr);
        m_service.cancel = false;
        return fields;
    }

    // The control of `field` in an open sheet; null when the sheet no longer
    // has it.
    static QWidget* Find(CProperty& sheet, const SField& field)
    {
        if (field.page >= sheet.GetPageCount())
            return nullptr;
        const std::vector<QWidget*> controls = Editable(sheet.GetPage(field.page));
        if (field.ordinal >= int(controls.size()) || controls[size_t(field.ordinal)]->objectName() != field.control)
            return nullptr;
        return controls[size_t(field.ordinal)];
    }

    // What the unit's sheet shows in `field`; nullopt when it is gone.
    std::optional<QString> ShownIn(CUnit& unit, const SField& field)
    {
        std::optional<QString> shown;
        m_service.edit = [&](CProperty& sheet) {
            if (QWidget* w = Find(sheet, field))
                shown = Shown(w);
        };
        m_service.cancel = true;
        unit.ShowPropertyDialog(nullptr);
        m_service.cancel = false;
        return shown;
    }

    // The unit's record in the compiled image.
    static std::vector<uint8_t> Image(CUnit& unit)
    {
        CUnitCompileContext compile(PanelSettings());
        CByteWriter w;
        CUnitDownloadContext ctx(compile);
        unit.WriteDownloadRecord(w, ctx);
        ctx.ResolveIndexFixups(w);
        return w.Take();
    }
};

// The limit a refusal names: "<field>: ...! [low - high]".
std::optional<std::pair<long long, long long>> RangeIn(const QString& message)
{
    static const QRegularExpression range("\\[(-?[0-9]+) - (-?[0-9]+)\\]$");
    const QRegularExpressionMatch m = range.match(message);
    if (!m.hasMatch())
        return std::nullopt;
    return std::make_pair(m.captured(1).toLongLong(), m.captured(2).toLongLong());
}

// Every field of the sheets of one share of the units and templates (the
// sweep runs as a few tests so that each stays short on a slow machine).
void SheetFieldSweepTest::Sweep(size_t share, size_t shares)
{
    const UnitFactory factory = [](uint32_t key) { return CUnitFactory::Create(key); };
    int fieldsVisited = 0, sheets = 0, tries = 0, refusals = 0, kept = 0;
    std::set<QString> sharedSeen;
    const std::vector<SSubject> subjects = Subjects();
    for (size_t s = share; s < subjects.size(); s += shares) {
        const SSubject& subject = subjects[s];
        SCOPED_TRACE(subject.name);
        std::unique_ptr<CUnit> probe = subject.make();
        ASSERT_TRUE(probe);
        const std::vector<SField> fields = Fields(*probe);
        ++sheets;
        for (const SField& field : fields) {
            SCOPED_TRACE("page " + field.pageName.toStdString() + " field " + field.control.toStdString() + " \"" +
                         field.label.toStdString() + "\"");
            ++fieldsVisited;
            // The values for this field: the table, the box's own limits, and
            // (added below) one past and at each limit a refusal names.
            std::vector<SHostile> values = HostileValues();
            if (field.spin) {
                values.push_back({"the box's maximum", QString::number(field.high), EValueKind::Number});
                values.push_back({"the box's minimum", QString::number(field.low), EValueKind::Number});
            }
            const bool repeat = SharedPage(field.pageName) &&
                                !sharedSeen.insert(field.pageName + "/" + field.control).second;
            if (repeat)
                values = {field.spin ? SHostile{"the box's maximum", QString::number(field.high), EValueKind::Number}
                                     : SHostile{"past 31 bits", "2147483648", EValueKind::Number}};
            // A field that keeps "12abc" as typed is a text: it gets one
            // number and the text rows; a number field gets the whole table
            // of numbers and one text.
            bool textField = false;
            std::set<QString> tried;
            for (size_t v = 0; v < values.size(); ++v) {
                const SHostile value = values[v];
                if (!tried.insert(value.typed).second)
                    continue;
                if (textField && value.kind == EValueKind::Number && value.typed != "256")
                    continue;
                if (!textField && value.kind == EValueKind::Control)
                    continue;
                // A number field gets one text row: the one the code page
                // is tried with.
                if (!textField && value.kind == EValueKind::Text && value.typed.front() == QChar('x'))
                    continue;
                if (field.spin) {
                    // A spin box holds what it cannot take: nothing to check.
                    const std::optional<long long> n = WholeNumber(value.typed);
                    if (!n || *n < field.low || *n > field.high)
                        continue;
                }
                SCOPED_TRACE(std::string(value.what) + ": " + Printable(value.typed.left(24)));
                ++tries;
                std::unique_ptr<CUnit> unit = subject.make();
                std::string error;
                const std::vector<uint8_t> before = CUnitRecord::ToBytes(*unit, &error);
                bool entered = false, found = false;
                // What the field holds as typed: a multi-line edit takes a
                // lone carriage return as a line end, as it shows it.
                QString held;
                m_messages.texts.clear();
                m_service.edit = [&](CProperty& sheet) {
                    QWidget* w = Find(sheet, field);
                    found = w != nullptr;
                    if (w) {
                        entered = Enter(w, value.typed);
                        held = Shown(w);
                    }
                };
                unit->ShowPropertyDialog(nullptr);
                ASSERT_TRUE(found) << "the field is where it was";
                if (!entered) {
                    EXPECT_EQ(CUnitRecord::ToBytes(*unit), before) << "a value the field does not take changes nothing";
                    continue;
                }
                if (m_service.refused) {
                    ++refusals;
                    if (Computed(subject.name, field.pageName, field.control))
                        continue;
                    ASSERT_EQ(m_messages.texts.size(), 1u) << "one message tells why";
                    const QString message = m_messages.texts.front();
                    if (!field.label.isEmpty()) {
                        EXPECT_TRUE(message.contains(field.label)) << "the message names the field: "
                                                                   << message.toStdString();
                    }
                    EXPECT_EQ(CUnitRecord::ToBytes(*unit), before) << "a refusal stores nothing";
                    // One past the limit the message gives and the limit
                    // itself are typed too.
                    if (const auto range = RangeIn(message); range && !repeat) {
                        for (long long n : {range->first - 1, range->first, range->second, range->second + 1})
                            values.push_back({"at or past the limit", QString::number(n), EValueKind::Number});
                    }
                    continue;
                }
                ++kept;
                if (Computed(subject.name, field.pageName, field.control))
                    continue;
                const std::vector<uint8_t> image = Image(*unit);
                const std::optional<QString> shown = ShownIn(*unit, field);
                ASSERT_TRUE(shown) << "the field is there when the sheet opens again";
                const bool same = SameValue(held, *shown);
                if (value.typed == "12abc" && same && !field.spin)
                    textField = true;
                EXPECT_TRUE(same) << "the sheet shows it again as typed, not " << Printable(shown->left(40));
                const std::vector<uint8_t> saved = CUnitRecord::ToBytes(*unit, &error);
                if (saved.empty()) {
                    ADD_FAILURE() << "a value the page took is saved: " << error;
                    continue;
                }
                std::unique_ptr<CUnit> reread = CUnitRecord::FromBytes(saved, factory, &error);
                ASSERT_TRUE(reread) << error;
                const std::optional<QString> again = ShownIn(*reread, field);
                ASSERT_TRUE(again) << "the field is there after the record is read again";
                EXPECT_TRUE(SameValue(held, *again))
                    << "the saved record brings it back as typed, not " << Printable(again->left(40));
                EXPECT_EQ(Image(*reread), image) << "the record read again compiles as the edited unit did";
            }
        }
    }
    std::cout << "[ sweep ] " << sheets << " sheets, " << fieldsVisited << " fields, " << tries << " values typed: "
              << kept << " kept, " << refusals << " refused" << std::endl;
    EXPECT_GT(sheets, int(100 / shares));
    EXPECT_GT(fieldsVisited, int(300 / shares));
}

// Texts that are no number where a number field expects one, typed into a
// few fields that read numbers their own ways (an action's operand, a shape's
// page, a template's limits and its address): each is refused saying so, with
// the field's name first and what the field takes last, and the unit stays as
// it was; a number written in a form the field reads is taken; an empty field
// gets its range.
TEST_F(SheetFieldSweepTest, TextsThatAreNoNumberAreRefusedAsSuch)
{
    CCurrentEnglish english;
    ASSERT_TRUE(english.Loaded()) << english.Error();
    UnitServices().loadString = [&english](int id) { return CCodePage::FromQString(english.String(unsigned(id))); };
    const QString typed[] = {"12abc", "abc", "1e3", " 12", "0x10", "", "1.5"};
    const struct
    {
        const char* subject;
        const char* page;
        const char* control;
        const char* field;
        const char* range;
        // For each text above: N refused as no number, R refused with the
        // range alone, K taken.
        const char* outcomes;
    } cases[] = {
        // The operand reads "%i": hexadecimal after "0x" is a number.
        {"CUnitActDataValue", "CPageData", "1000", "Value", "[-2147483648 - 2147483647]", "NNNKKRN"},
        {"CUnitPaintRectRound", "CPageRoundRect", "1000", "Corner size", "[1 - 100]", "NNNKNRN"},
        // A limit may be written with an exponent; a whole-number entry's
        // limit with a fraction would be rounded, and is refused.
        {"template 32896", "CPageTextTemplate", "lower", "Lower limit", "[-2147483648 - 2147483647]", "NNKKNRN"},
        {"template 32896", "CPageObjectCommon", "ObjAddress", "Address", "", "NNNKNRN"},
    };
    std::vector<SSubject> subjects = Subjects();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.subject) + " " + c.page + " " + c.control);
        const auto subject = std::find_if(subjects.begin(), subjects.end(),
                                          [&](const SSubject& s) { return s.name == c.subject; });
        ASSERT_NE(subject, subjects.end());
        for (size_t t = 0; t < std::size(typed); ++t) {
            SCOPED_TRACE("typed \"" + typed[t].toStdString() + "\"");
            std::unique_ptr<CUnit> unit = subject->make();
            const std::vector<uint8_t> before = CUnitRecord::ToBytes(*unit);
            QString range = c.range;
            bool found = false;
            m_messages.texts.clear();
            m_service.edit = [&](CProperty& sheet) {
                for (int p = 0; p < sheet.GetPageCount() && !found; ++p) {
                    if (sheet.GetPage(p)->objectName() != c.page)
                        continue;
                    auto* edit = sheet.GetPage(p)->findChild<QLineEdit*>(c.control);
                    if (!edit)
                        continue;
                    found = true;
                    sheet.SetActivePage(p);
                    Enter(edit, typed[t]);
                }
            };
            unit->ShowPropertyDialog(nullptr);
            ASSERT_TRUE(found);
            const char outcome = c.outcomes[t];
            if (outcome == 'K') {
                EXPECT_FALSE(m_service.refused);
                EXPECT_TRUE(m_messages.texts.empty()) << m_messages.texts.front().toStdString();
                continue;
            }
            EXPECT_TRUE(m_service.refused);
            ASSERT_EQ(m_messages.texts.size(), 1u);
            const QString message = m_messages.texts.front();
            if (range.isEmpty()) {
                // The address field's range is the device's: whatever it
                // is, it closes the message.
                const auto limits = RangeIn(message);
                ASSERT_TRUE(limits) << message.toStdString();
                range = QString("[%1 - %2]").arg(limits->first).arg(limits->second);
            }
            const QString expected = outcome == 'N' ? QString("%1: %2 is not a whole number. %3")
                                                          .arg(c.field, typed[t].trimmed(), range)
                                                    : QString("%1: Out of range! %2").arg(c.field, range);
            EXPECT_EQ(message, expected);
            EXPECT_EQ(CUnitRecord::ToBytes(*unit), before) << "a refusal stores nothing";
        }
    }
}

// Numbers typed into fields that read them their own ways, the English
// texts loaded: the hexadecimal value of the input actions (whose page
// labels it from the texts), and float operands (the inverse trigonometry's
// own, and one of the operands a format makes a float). A refusal names the
// field as its label reads, then what was typed and what the field takes,
// or the number the float would keep; a number the field holds is taken and
// shown again.
TEST_F(SheetFieldSweepTest, NumbersAFieldCannotTakeAsTypedAreRefusedNamingTheField)
{
    CCurrentEnglish english;
    ASSERT_TRUE(english.Loaded()) << english.Error();
    UnitServices().loadString = [&english](int id) { return CCodePage::FromQString(english.String(unsigned(id))); };
    const struct
    {
        const char* subject;
        const char* control;
        const char* choose; // a button clicked first, or ""
        const char* typed;
        const char* message; // empty: taken
    } cases[] = {
        {"CUnitActInput", "1000", "", "-1", "Input Value: -1 is not a hexadecimal number. [0 - 255]"},
        {"CUnitActInput", "1000", "", "+5", "Input Value: +5 is not a hexadecimal number. [0 - 255]"},
        {"CUnitActInput", "1000", "", "zz", "Input Value: zz is not a hexadecimal number. [0 - 255]"},
        {"CUnitActInput", "1000", "", "", "Input Value: Out of range! [0 - 255]"},
        {"CUnitActInput", "1000", "", "100", "Input Value: Out of range! [0 - 255]"},
        {"CUnitActInput", "1000", "", "ff", ""},
        {"CUnitActDatalocationInput", "1000", "", "-1",
         "Location: -1 is not a hexadecimal number. [-2147483648 - 2147483647]"},
        {"CUnitActDatalocationInput", "1000", "", "", "Location: Out of range! [-2147483648 - 2147483647]"},
        {"CUnitActDatalocationInput", "1000", "", "1f", ""},
        // A float keeps 24 bits: a number it would round is refused.
        {"CUnitActATriangle", "1323", "", "4294967295",
         "Operand: A float cannot hold 4294967295 exactly; it would be 4294967296."},
        {"CUnitActATriangle", "1323", "", "16777217",
         "Operand: A float cannot hold 16777217 exactly; it would be 16777216."},
        {"CUnitActATriangle", "1323", "", "-2147483649",
         "Operand: A float cannot hold -2147483649 exactly; it would be -2147483648."},
        {"CUnitActATriangle", "1323", "", "0.3000000000",
         "Operand: A float cannot hold 0.3000000000 exactly; it would be 0.3000000119."},
        {"CUnitActATriangle", "1323", "", "4294967296", ""},
        {"CUnitActATriangle", "1323", "", "16777216", ""},
        {"CUnitActATriangle", "1323", "", "-2147483648", ""},
        {"CUnitActATriangle", "1323", "", "0.1", ""},
        {"CUnitActATriangle", "1323", "", "0.30", ""},
        {"CUnitActATriangle", "1323", "", "1e-07", ""},
        {"CUnitActATriangle", "1323", "", "4.2949673e9", ""},
        {"CUnitActATriangle", "1323", "", "3.4028235e38", ""},
        {"CUnitActTriangle", "1323", "9005", "16777217",
         "Operand (radians): A float cannot hold 16777217 exactly; it would be 16777216."},
        {"CUnitActTriangle", "1323", "9005", "0.5", ""},
    };
    std::vector<SSubject> subjects = Subjects();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.subject) + " typed \"" + c.typed + "\"");
        const auto subject = std::find_if(subjects.begin(), subjects.end(),
                                          [&](const SSubject& s) { return s.name == c.subject; });
        ASSERT_NE(subject, subjects.end());
        std::unique_ptr<CUnit> unit = subject->make();
        const std::vector<uint8_t> before = CUnitRecord::ToBytes(*unit);
        bool entered = false;
        m_messages.texts.clear();
        m_service.edit = [&](CProperty& sheet) {
            if (*c.choose) {
                auto* button = sheet.GetPage(0)->findChild<QAbstractButton*>(c.choose);
                EXPECT_NE(button, nullptr) << "no button " << c.choose;
                if (button)
                    button->click();
            }
            if (auto* edit = sheet.GetPage(0)->findChild<QLineEdit*>(c.control))
                entered = Enter(edit, c.typed);
        };
        unit->ShowPropertyDialog(nullptr);
        ASSERT_TRUE(entered);
        if (!*c.message) {
            EXPECT_FALSE(m_service.refused);
            EXPECT_TRUE(m_messages.texts.empty()) << m_messages.texts.front().toStdString();
            QString shown;
            m_service.edit = [&](CProperty& sheet) {
                if (auto* edit = sheet.GetPage(0)->findChild<QLineEdit*>(c.control))
                    shown = Shown(edit);
            };
            m_service.cancel = true;
            unit->ShowPropertyDialog(nullptr);
            m_service.cancel = false;
            EXPECT_TRUE(shown == c.typed || float(shown.toDouble()) == float(QString(c.typed).toDouble()))
                << shown.toStdString();
            continue;
        }
        EXPECT_TRUE(m_service.refused);
        ASSERT_EQ(m_messages.texts.size(), 1u);
        EXPECT_EQ(m_messages.texts.front().toStdString(), c.message);
        EXPECT_EQ(CUnitRecord::ToBytes(*unit), before) << "a refusal stores nothing";
    }
}

class SheetFieldSweep1of4 : public SheetFieldSweepTest {};
class SheetFieldSweep2of4 : public SheetFieldSweepTest {};
class SheetFieldSweep3of4 : public SheetFieldSweepTest {};
class SheetFieldSweep4of4 : public SheetFieldSweepTest {};

} // namespace

TEST_F(SheetFieldSweep1of4, EveryTypedValueIsKeptAsTypedOrRefusedNamingTheField) { Sweep(0, 4); }
TEST_F(SheetFieldSweep2of4, EveryTypedValueIsKeptAsTypedOrRefusedNamingTheField) { Sweep(1, 4); }
TEST_F(SheetFieldSweep3of4, EveryTypedValueIsKeptAsTypedOrRefusedNamingTheField) { Sweep(2, 4); }
TEST_F(SheetFieldSweep4of4, EveryTypedValueIsKeptAsTypedOrRefusedNamingTheField) { Sweep(3, 4); }
