#include "inhouse/ui/PagePosStdCommon.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/Property.h"
#include "model/DownEncoders.h"
#include "model/PanelSettings.h"
#include "model/Unit.h"
#include "model/UnitFactory.h"
#include "model/UnitRecord.h"
#include "model/UnitRecordLayout.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QSpinBox* MakeSpin(QWidget* parent, const char* name, int min, int max, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(min, max);
    spin->setValue(value);
    return spin;
}

} // namespace

std::pair<int, int> CPagePosStdCommon::Range()
{
    long long low = 0, high = 0;
    if (!PanelValueRange(PanelSettings(), low, high))
        return {kMin, kMax};
    return {int(std::max<long long>(kMin, low)), int(std::min<long long>(kMax, high))};
}

CPagePosStdCommon::CPagePosStdCommon(const SPagePosStdCommonSetup& setup, QWidget* parent)
    : CPropertyPage(tr("Position"), parent)
    , m_setup(setup)
{
    setObjectName("CPagePosStdCommon");
}

void CPagePosStdCommon::OnInitDialog()
{
    const auto [low, high] = Range();
    m_x = MakeSpin(this, "PosX", low, high, m_setup.x);
    m_y = MakeSpin(this, "PosY", low, high, m_setup.y);
    m_width = MakeSpin(this, "PosWidth", 0, high, m_setup.width);
    m_height = MakeSpin(this, "PosHeight", 0, high, m_setup.height);
    // What the spin boxes show (a line's negative extent shows as 0) is what
    // counts as unchanged on apply.
    m_setup.x = m_x->value();
    m_setup.y = m_y->value();
    m_setup.width = m_width->value();
    m_setup.height = m_height->value();
    m_lock = new QCheckBox(tr("&Locked (cannot be moved with the mouse)"), this);
    m_lock->setObjectName("PosLock");
    m_lock->setChecked(m_setup.lock != 0);

    auto* form = new QFormLayout;
    form->addRow(tr("&X:"), m_x);
    form->addRow(tr("&Y:"), m_y);
    form->addRow(tr("&Width:"), m_width);
    form->addRow(tr("&Height:"), m_height);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_lock);
    if (m_setup.layoutModeZero) {
        auto* note = new QLabel(tr("The unit keeps this place and size when its window is scaled."), this);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    layout->addStretch(1);

    for (QSpinBox* spin : {m_x, m_y, m_width, m_height})
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { SetModified(); });
    connect(m_lock, &QCheckBox::toggled, this, [this] { SetModified(); });
}

bool CPagePosStdCommon::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    CUnit* unit = sheet ? sheet->m_pUnit : nullptr;
    if (!unit)
        return true;
    const int typed[4] = {m_x->value(), m_y->value(), m_width->value(), m_height->value()};

    // Only values the user changed reach the unit: another page of the same
    // sheet (an arc's angles, a polygon's vertices) may have changed its
    // rectangle, which the values shown here would otherwise undo.
    const bool edited = typed[0] != m_setup.x || typed[1] != m_setup.y || typed[2] != m_setup.width ||
                        typed[3] != m_setup.height;
    if (edited && !Saveable(*unit, typed))
        return false;
    if (edited) {
        m_setup.x = typed[0];
        m_setup.y = typed[1];
        m_setup.width = typed[2];
        m_setup.height = typed[3];
        Place(*unit, m_setup);
    } else {
        UnitRecord::ToPage(*unit, CUnit::PositionPage(), m_setup);
    }
    m_setup.lock = m_lock->isChecked() ? 1 : 0;
    // The store: a class whose editing operations do not move or size it
    // still takes the values typed, and the lock reaches the members.
    UnitRecord::FromPage(*unit, CUnit::PositionPage(), m_setup);
    unit->CommitGeometry();
    // The page shows what the unit made of it.
    UnitRecord::ToPage(*unit, CUnit::PositionPage(), m_setup);
    const int shown[4] = {m_setup.x, m_setup.y, m_setup.width, m_setup.height};
    QSpinBox* spins[4] = {m_x, m_y, m_width, m_height};
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker block(spins[i]);
        spins[i]->setValue(shown[i]);
    }
    return true;
}

void CPagePosStdCommon::Place(CUnit& unit, const SPagePosStdCommonSetup& place)
{
    // A move, then a resize by the bottom-right handle, each as one gesture
    // without a view, so that every class moves and sizes its own parts.
    if (place.x != unit.m_x || place.y != unit.m_y) {
        unit.CommitGeometry();
        unit.TrackMove(nullptr, QPoint(unit.m_x, unit.m_y), QPoint(place.x, place.y));
        int mode = 2;
        unit.EndTrack(nullptr, place.x, place.y, &mode);
    }
    if (place.width != unit.m_width || place.height != unit.m_height) {
        unit.CommitGeometry();
        const QPoint from(unit.m_x + unit.m_width, unit.m_y + unit.m_height);
        const QPoint to(unit.m_x + place.width, unit.m_y + place.height);
        unit.TrackResize(nullptr, from, to, 7);
        int mode = 7;
        unit.EndTrack(nullptr, to.x(), to.y(), &mode);
    }
}

bool CPagePosStdCommon::SavesAt(const CUnit& unit, const int place[4])
{
    std::unique_ptr<CUnit> copy = unit.Clone();
    if (!copy) {
        const std::vector<uint8_t> record = CUnitRecord::ToBytes(unit);
        if (!record.empty())
            copy = CUnitRecord::FromBytes(record, [](uint32_t key) { return CUnitFactory::Create(key); });
    }
    if (!copy)
        return false;
    SPagePosStdCommonSetup setup;
    UnitRecord::ToPage(*copy, CUnit::PositionPage(), setup);
    setup.x = place[0], setup.y = place[1], setup.width = place[2], setup.height = place[3];
    Place(*copy, setup);
    UnitRecord::FromPage(*copy, CUnit::PositionPage(), setup);
    copy->CommitGeometry();
    return !CUnitRecord::ToBytes(*copy).empty();
}

bool CPagePosStdCommon::Saveable(const CUnit& unit, const int typed[4])
{
    // Where the unit is now (another page may have moved it) is the start;
    // a unit that cannot be saved there already is not this page's to judge.
    SPagePosStdCommonSetup now;
    UnitRecord::ToPage(unit, CUnit::PositionPage(), now);
    int place[4] = {now.x, now.y, now.width, now.height};
    if (!SavesAt(unit, place))
        return true;
    QSpinBox* spins[4] = {m_x, m_y, m_width, m_height};
    // The fields typed, taken one after another: the first that makes the
    // unit unsaveable (its parts past the range a file keeps) is refused
    // with the values it accepts, the others as typed before it.
    for (int i = 0; i < 4; ++i) {
        if (typed[i] == place[i])
            continue;
        const int from = place[i];
        place[i] = typed[i];
        if (SavesAt(unit, place))
            continue;
        auto savesWith = [&](int v) {
            int at[4] = {place[0], place[1], place[2], place[3]};
            at[i] = v;
            return SavesAt(unit, at);
        };
        // The values that save form one run around the value it has now.
        int low = spins[i]->minimum(), high = spins[i]->maximum();
        if (!savesWith(low)) {
            int bad = low, good = from;
            while (good - bad > 1) {
                const int mid = bad + (good - bad) / 2;
                (savesWith(mid) ? good : bad) = mid;
            }
            low = good;
        }
        if (!savesWith(high)) {
            int good = from, bad = high;
            while (bad - good > 1) {
                const int mid = good + (bad - good) / 2;
                (savesWith(mid) ? good : bad) = mid;
            }
            high = good;
        }
        return PageFieldCheck::Refuse(spins[i], low, high);
    }
    return true;
}
