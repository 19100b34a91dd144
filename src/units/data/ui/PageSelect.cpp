/*
 * Edits which alternative of a SWITCH unit is shown, with an editable combo that also takes typed
 * numbers. A text change repaints the preview from the unapplied text. CheckIndex corrects the
 * text when the field loses focus, and OnApply reads it once more before the unit is written.
 * Enter and Escape are swallowed both in the event filter, for the child controls, and in
 * keyPressEvent, for the page itself.
 */
#include "units/data/ui/PageSelect.h"

#include "inhouse/ui/PageFieldCheck.h"
#include "inhouse/ui/Property.h"
#include "model/UnitServices.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "units/data/UnitAlterSwitch.h"
#include "units/data/ui/AlterPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdlib>

namespace {
bool IsEnterOrEscape(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}
} // namespace

CPageSelect::CPageSelect(const SPageSelectSetup& setup, QWidget* parent)
    : CPropertyPage(tr("SWITCH"), parent)
    , m_setup(setup)
{
    setObjectName("CPageSelect");
    setMinimumSize(360, 210);
}

void CPageSelect::OnInitDialog()
{
    m_closed = new QCheckBox(tr("Take no more alternatives"), this);
    m_closed->setObjectName("1253");
    m_closed->setChecked(m_setup.closed != 0);
    m_index = new QComboBox(this);
    m_index->setObjectName("1156");
    m_index->setEditable(true);
    m_index->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i < m_setup.count; ++i)
        m_index->addItem(QString::number(i));
    // A stored index outside the list is shown as edit text rather than dropped: with three
    // entries, 5 appears as "5".
    if (m_setup.index >= 0 && m_setup.index < m_setup.count)
        m_index->setCurrentIndex(m_setup.index);
    else
        m_index->setEditText(QString::number(m_setup.index));
    // Connected after the fill, so showing the stored index does not mark the page modified.
    connect(m_index, &QComboBox::editTextChanged, this, [this] {
        update();
        SetModified();
    });
    connect(m_closed, &QCheckBox::clicked, this, [this] { SetModified(); });
    // A focused child gets its key events before the page does, so the controls need the filter;
    // the line edit also reports the loss of focus that triggers CheckIndex.
    m_index->lineEdit()->installEventFilter(this);
    m_index->installEventFilter(this);
    m_closed->installEventFilter(this);
    auto* column = new QVBoxLayout;
    column->addWidget(m_index);
    column->addWidget(m_closed);
    column->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column);
    layout->addStretch(1);
}

bool CPageSelect::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the event here, so neither the control nor its parents see the key.
    if (IsEnterOrEscape(event))
        return true;
    if (m_index && watched == m_index->lineEdit() && event->type() == QEvent::FocusOut)
        CheckIndex();
    return CPropertyPage::eventFilter(watched, event);
}

void CPageSelect::keyPressEvent(QKeyEvent* event)
{
    if (IsEnterOrEscape(event)) {
        event->accept();
        return;
    }
    CPropertyPage::keyPressEvent(event);
}

// Accepts whole numbers from 0 to count - 1: with four alternatives "3" stays, while "4" and "abc"
// bring up the message and become "0".
void CPageSelect::CheckIndex()
{
    bool ok = false;
    const int index = m_index->currentText().trimmed().toInt(&ok);
    if (ok && index >= 0 && index < m_setup.count)
        return;
    const int highest = m_setup.count - 1;
    QString text = CCodePage::ToQString(UnitServices().LoadString(kRangeMessageId));
    if (text.isEmpty())
        text = tr("Enter an index from 0 to %d.");
    text.replace("%d", QString::number(highest));
    CMessageService::MessageBox(text);
    // This raises editTextChanged, which repaints the preview for alternative 0.
    m_index->setEditText("0");
}

void CPageSelect::paintEvent(QPaintEvent*)
{
    CProperty* sheet = CProperty::Of(this);
    CUnit* unit = sheet ? sheet->m_pUnit : nullptr;
    if (!unit || unit->m_subUnits.empty())
        return;
    const QString text = m_index ? m_index->currentText() : QString::number(m_setup.index);
    // atoi gives 0 for an empty or non-numeric text, and an index beyond the list falls back to 0
    // below, so the preview shows the first alternative while the text is unfinished.
    int index = std::atoi(text.toLatin1().constData());
    if (index < 0 || index >= int(unit->m_subUnits.size()))
        index = 0;
    QPainter painter(this);
    CAlterPreview::Paint(painter, *unit->m_subUnits[size_t(index)]);
}

bool CPageSelect::OnApply()
{
    CProperty* sheet = CProperty::Of(this);
    auto* unit = sheet ? dynamic_cast<CUnitAlterSwitch*>(sheet->m_pUnit) : nullptr;
    if (!unit || !m_index)
        return true;
    // The index as typed, within the byte the unit keeps it in, or refused.
    if (!PageFieldCheck::ReadDecimal(m_index->lineEdit(), m_setup.index, m_setup))
        return false;
    m_setup.closed = m_closed->isChecked() ? 1 : 0;
    UnitRecord::FromPage(*unit, CUnitAlterSwitch::Page(), m_setup);
    if (QWidget* owner = sheet->parentWidget())
        owner->update();
    return true;
}
