/*
 * Lets the user type a unit's screen place and two flags, working on a setup copied at
 * construction. OnInitDialog builds the controls from that copy. OnApply reads them back into it,
 * plays a changed place on the sheet's unit as a tracked move, then stores the whole setup with
 * UnitRecord::FromPage. For a unit that keeps its place, OnApply reads controls that OnInitDialog
 * creates, so that has to run first.
 */
#include "inhouse/ui/PagePosActCommon.h"

#include "inhouse/ui/PagePosStdCommon.h"
#include "inhouse/ui/Property.h"
#include "model/Unit.h"
#include "model/UnitRecordLayout.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

CPagePosActCommon::CPagePosActCommon(const SPagePosActCommonSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Position"), parent)
    , m_setup(setup)
{
    setObjectName("CPagePosActCommon");
}

void CPagePosActCommon::OnInitDialog()
{
    const std::pair<int, int> range = CPagePosStdCommon::Range();
    auto spin = [this, range](const char* name, int value) {
        auto* s = new QSpinBox(this);
        s->setObjectName(name);
        // The range goes in before the value: a new QSpinBox spans 0 to 99 and clamps, so a stored
        // 500 would otherwise become 99.
        s->setRange(range.first, range.second);
        s->setValue(value);
        // Connected after setValue, so filling in the stored value does not mark the page
        // modified.
        connect(s, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { SetModified(); });
        return s;
    };
    m_x = spin("PosX", m_setup.x);
    m_y = spin("PosY", m_setup.y);
    m_lock = new QCheckBox(tr("&Locked (cannot be moved with the mouse)"), this);
    m_lock->setObjectName("PosLock");
    m_lock->setChecked(m_setup.lock != 0);
    m_display = new QCheckBox(tr("&Show the label on the screen in the editor"), this);
    m_display->setObjectName("PosDisplay");
    m_display->setChecked(m_setup.display != 0);
    for (QCheckBox* box : {m_lock, m_display})
        connect(box, &QCheckBox::toggled, this, [this] { SetModified(); });

    auto* form = new QFormLayout;
    form->addRow(tr("&X:"), m_x);
    form->addRow(tr("&Y:"), m_y);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_lock);
    layout->addWidget(m_display);
    if (!m_setup.kept) {
        for (QWidget* w : {static_cast<QWidget*>(m_x), static_cast<QWidget*>(m_y), static_cast<QWidget*>(m_lock),
                           static_cast<QWidget*>(m_display)})
            w->setEnabled(false);
        auto* note = new QLabel(tr("This unit keeps no place of its own in the project: it is placed where it is "
                                   "made, and what is set here would not be kept."),
                                this);
        note->setObjectName("PosNotKept");
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    layout->addStretch(1);
}

bool CPagePosActCommon::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    CUnit* unit = sheet ? sheet->m_pUnit : nullptr;
    // True lets the sheet go on: with no unit, or one that keeps no place, there is nothing to
    // write.
    if (!unit || !m_setup.kept)
        return true;
    m_setup.x = m_x->value();
    m_setup.y = m_y->value();
    m_setup.lock = m_lock->isChecked() ? 1 : 0;
    m_setup.display = m_display->isChecked() ? 1 : 0;
    // A move as one gesture without a view, so that the unit carries its parts.
    if (m_setup.x != unit->m_x || m_setup.y != unit->m_y) {
        unit->CommitGeometry();
        // With the unit at (10, 20) and 30 typed for x, the track runs from (10, 20) to (30, 20),
        // and EndTrack gets that same end point.
        unit->TrackMove(nullptr, QPoint(unit->m_x, unit->m_y), QPoint(m_setup.x, m_setup.y));
        int mode = 2;
        unit->EndTrack(nullptr, m_setup.x, m_setup.y, &mode);
    }
    // The store: a class whose editing operations do not move it still takes
    // the place typed, and the lock reaches the members.
    UnitRecord::FromPage(*unit, CUnit::ActionPositionPage(), m_setup);
    unit->CommitGeometry();
    return true;
}
