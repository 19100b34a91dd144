/*
 * Holds two property pages, one for a block's alignment and size, one for the level and direction
 * of a level polygon. Both work the same way: the constructor copies the setup, OnInitDialog
 * builds the controls from it, and SaveData reads them back when the page is left or applied.
 * OnApply then hands m_values to the unit through UnitRecord::FromPage. The helpers at the top
 * build the radio rows and check typed numbers.
 */
#include "units/shapes/ui/PageBlock.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "platform/MessageService.h"
#include "units/shapes/UnitBlock.h"
#include "units/shapes/UnitPaintBlockEx.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <climits>

namespace {

// A row of radio buttons with the given ids as object names, numbered 0 up.
QButtonGroup* RadioRow(QWidget* page, QVBoxLayout* layout, const QString& title,
                       std::initializer_list<std::pair<const char*, QString>> buttons, int checked)
{
    // A button's position in the list becomes its id, and that id is the value kept in the setup,
    // so reordering a list changes the meaning of stored values. In the horizontal row 0 is left,
    // 1 centre and 2 right. If `checked` is outside the list, no button is chosen and checkedId()
    // gives -1.
    auto* box = new QGroupBox(title, page);
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(page);
    int id = 0;
    for (const auto& [name, text] : buttons) {
        auto* radio = new QRadioButton(text, box);
        radio->setObjectName(name);
        group->addButton(radio, id);
        if (id == checked)
            radio->setChecked(true);
        row->addWidget(radio);
        ++id;
    }
    layout->addWidget(box);
    return group;
}

// `out` is written on success alone, so a refused text leaves the caller's value as it was.
bool ReadInt(QLineEdit* edit, int& out)
{
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok, 10);
    if (!ok)
        return PageFieldCheck::RefuseTyped(edit, INT32_MIN, INT32_MAX);
    out = v;
    return true;
}

// An integer typed into `edit` for `into`, a member of `setup`: one other
// than the member holds must lie in the member's limit (a size read from a
// file goes back as it came).
bool ReadLimited(QLineEdit* edit, int& into, const SPropertyPageSetup& setup)
{
    bool ok = false;
    // Read with 64 bits so that a number too large for an int, such as 3000000000, still counts as
    // a number and is judged by the member's limit.
    const long long v = edit->text().trimmed().toLongLong(&ok, 10);
    // Text that fails here fails in ReadInt too, which is called for its refusal.
    if (!ok)
        return ReadInt(edit, into);
    if (!PageFieldCheck::AcceptsChange(edit, v, setup, &into))
        return false;
    into = int(v);
    return true;
}

} // namespace

CPageBlock::CPageBlock(const SPageBlockSetup& setup, CUnitBlock* unit, QWidget* parent)
    : CPropertyPage(tr("Block"), parent), m_values(setup), m_unit(unit)
{
    setObjectName("CPageBlock");
}

void CPageBlock::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    m_h = RadioRow(this, layout, tr("Horizontal"), {{"1143", tr("Left")}, {"1144", tr("Centre")}, {"1145", tr("Right")}},
                   m_values.hAlign);
    m_v = RadioRow(this, layout, tr("Vertical"), {{"1146", tr("Top")}, {"1147", tr("Centre")}, {"1148", tr("Bottom")}},
                   m_values.vAlign);
    m_height = new QLineEdit(QString::number(m_values.blockHeight), this);
    m_height->setObjectName("1234");
    m_width = new QLineEdit(QString::number(m_values.blockWidth), this);
    m_width->setObjectName("1233");
    auto* form = new QFormLayout;
    form->addRow(tr("Block height"), m_height);
    form->addRow(tr("Block width"), m_width);
    layout->addLayout(form);
    layout->addStretch(1);
    // Connected after the controls have their first values, since textChanged also reacts to a
    // text set by code and would mark the page modified while it is built.
    for (QButtonGroup* g : {m_h, m_v})
        connect(g, &QButtonGroup::idClicked, this, [this] { SetModified(); });
    for (QLineEdit* e : {m_height, m_width})
        connect(e, &QLineEdit::textChanged, this, [this] { SetModified(); });
}

bool CPageBlock::SaveData()
{
    if (!m_height)
        return true;
    // Works on a copy, so that a refused width does not leave a new height behind in m_values. The
    // copy starts from the current values because ReadLimited compares the typed number with the
    // one the member holds.
    SPageBlockSetup v = m_values;
    if (!ReadLimited(m_height, v.blockHeight, v) || !ReadLimited(m_width, v.blockWidth, v))
        return false;
    v.hAlign = m_h->checkedId();
    v.vAlign = m_v->checkedId();
    m_values = v;
    return true;
}

bool CPageBlock::OnKillActive() { return SaveData(); }

bool CPageBlock::OnApply()
{
    if (!SaveData())
        return false;
    if (m_unit) {
        // No button chosen (a block read with an alignment outside 0 .. 2)
        // keeps the unit's alignment.
        UnitRecord::FromPage(*m_unit, CUnitBlock::Page(), m_values);
        // Follows the transfer, so that the commit works with the new alignment and size.
        m_unit->CommitGeometry();
    }
    return true;
}

CPageBlockEx::CPageBlockEx(const SPageBlockExSetup& setup, CUnitPaintBlockEx* unit, QWidget* parent)
    : CPropertyPage(tr("Level"), parent), m_values(setup), m_unit(unit)
{
    setObjectName("CPageBlockEx");
}

void CPageBlockEx::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    m_level = new QLineEdit(QString::number(m_values.level), this);
    m_level->setObjectName("1323");
    auto* form = new QFormLayout;
    form->addRow(tr("Level"), m_level);
    layout->addLayout(form);
    // The ids run 0 top, 1 bottom, 2 left, 3 right. The object names are not in ascending order,
    // so the position alone gives the value.
    m_direction = RadioRow(this, layout, tr("Direction"),
                           {{"9102", tr("Top")}, {"1304", tr("Bottom")}, {"9103", tr("Left")}, {"9052", tr("Right")}},
                           m_values.direction);
    layout->addStretch(1);
    connect(m_level, &QLineEdit::textChanged, this, [this] { SetModified(); });
    connect(m_direction, &QButtonGroup::idClicked, this, [this] { SetModified(); });
}

bool CPageBlockEx::SaveData()
{
    if (!m_level)
        return true;
    SPageBlockExSetup v = m_values;
    if (!ReadLimited(m_level, v.level, v))
        return false;
    // This is -1 if the stored direction was outside 0 .. 3 and the user has chosen none.
    v.direction = m_direction->checkedId();
    m_values = v;
    return true;
}

bool CPageBlockEx::OnKillActive() { return SaveData(); }

bool CPageBlockEx::OnApply()
{
    // A refused level ends the apply before the unit is touched.
    if (!SaveData())
        return false;
    if (m_unit)
        UnitRecord::FromPage(*m_unit, CUnitPaintBlockEx::Page(), m_values);
    return true;
}
