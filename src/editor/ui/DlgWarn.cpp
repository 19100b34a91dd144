/*
 * Edits the data of an alarm window entry held in public members. The caller sets the members,
 * fills the combos through Choice() and the lists through List(), and then calls exec(), where
 * InitDialog copies the members into the controls once. accept() checks the input and writes the
 * members back together, so a refused or cancelled dialog leaves them unchanged. The colour is the
 * exception, as it lives in its control alone.
 */
#include "editor/ui/DlgWarn.h"

#include "editor/ScreenEntryCheck.h"
#include "inhouse/LanguageLibrary.h"
#include "inhouse/ui/ColorComboBox.h"
#include "inhouse/ui/PageTextCheck.h"
#include "model/PanelSettings.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

namespace {

QSpinBox* IntBox(QWidget* parent, const char* id)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(id);
    // A spin box starts with the range 0 to 99 and would clamp a width of 640 to 99, so the range
    // is opened fully. Size limits are checked in accept().
    box->setRange(INT_MIN, INT_MAX);
    return box;
}

QComboBox* Combo(QWidget* parent, const char* id)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(id);
    return combo;
}

} // namespace

CDlgWarn::CDlgWarn(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("280");
    setWindowTitle(tr("Alarm Window"));
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName("1000");
    m_textEdit = new QLineEdit(this);
    m_textEdit->setObjectName("1097");
    m_heightBox = IntBox(this, "1234");
    m_widthBox = IntBox(this, "1233");
    m_box1263 = IntBox(this, "1263");
    m_box1265 = IntBox(this, "1265");
    m_combo9058 = Combo(this, "9058");
    m_combo1266 = Combo(this, "1266");
    m_combo1264 = Combo(this, "1264");
    m_color = new CColorComboBox(this);
    m_color->setObjectName("1011");
    // Set here so that the colours are in place before a caller uses SetColor().
    m_color->SetColorSource(PanelSettings().g_PanelPalette);
    m_list1 = new QListWidget(this);
    m_list2 = new QListWidget(this);

    auto* form = new QFormLayout;
    form->addRow(tr("N&ame:"), m_nameEdit);
    form->addRow(tr("&Description:"), m_textEdit);
    form->addRow(tr("&Width:"), m_widthBox);
    form->addRow(tr("&Height:"), m_heightBox);
    form->addRow(tr("&Left:"), m_box1263);
    form->addRow(tr("&Top:"), m_box1265);
    form->addRow(tr("&Kind:"), m_combo9058);
    form->addRow(tr("&Order:"), m_combo1266);
    form->addRow(tr("&Show:"), m_combo1264);
    form->addRow(tr("&Colour:"), m_color);
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_list1);
    lists->addWidget(m_list2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    // Goes to this class's accept(), so OK cannot bypass the checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgWarn::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(lists);
    layout->addWidget(buttons);
    bool ok = true;
    // A default name, which the caller may replace until InitDialog shows it.
    m_name = CCodePage::FromQString(CLanguageLibrary::LoadString(57696), &ok);
}

// Gives the caller a combo by its control id for filling, and null for an id that is not one of
// the three. The entries must be there before exec(), because InitDialog selects by index.
QComboBox* CDlgWarn::Choice(int id) const
{
    switch (id) {
    case 9058: return m_combo9058;
    case 1266: return m_combo1266;
    case 1264: return m_combo1264;
    default: return nullptr;
    }
}

// Acts on the control directly and needs no InitDialog, so it may be called at any time after
// construction.
void CDlgWarn::SetColor(uint32_t color)
{
    m_color->SetCurColor(color);
}

// Reads the control, not a stored value, so after Cancel it still gives the last colour picked in
// the dialog.
uint32_t CDlgWarn::GetColor() const
{
    return m_color->GetCurColor();
}

void CDlgWarn::InitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    PageTextCheck::Show(m_nameEdit, m_name);
    PageTextCheck::Show(m_textEdit, m_text2);
    m_heightBox->setValue(m_height);
    m_widthBox->setValue(m_width);
    m_box1263->setValue(m_value1263);
    m_box1265->setValue(m_value1265);
    // An index of -1, the initial value of all three choices, leaves the combo without a
    // selection.
    m_combo9058->setCurrentIndex(m_choice9058);
    m_combo1266->setCurrentIndex(m_choice1266);
    m_combo1264->setCurrentIndex(m_choice1264);
}

int CDlgWarn::exec()
{
    InitDialog();
    return QDialog::exec();
}

void CDlgWarn::accept()
{
    // If accept() runs without exec(), the controls would still be empty and would overwrite the
    // members below.
    InitDialog();
    // Both texts are read into copies. If the second one fails, the first has not reached m_name
    // yet, and the dialog stays open.
    std::string name = m_name;
    std::string text2 = m_text2;
    if (!PageTextCheck::Read(m_nameEdit, name, PageTextCheck::kMaxNodeText) ||
        !PageTextCheck::Read(m_textEdit, text2, PageTextCheck::kMaxNodeText))
        return;
    const SPanelSettings& panel = PanelSettings();
    // The values are taken straight from the spin boxes, since the members still hold the old
    // ones. Width comes before height, for the entry as for the panel.
    const CScreenEntryCheck::SProblem problem = CScreenEntryCheck::CheckAlarmWindow(
        name, m_widthBox->value(), m_heightBox->value(), panel.g_PanelWidth, panel.g_PanelHeight);
    // The text is a string id, and 0 means that no problem was found.
    if (problem.text) {
        CMessageService::MessageBox(CLanguageLibrary::LoadString(problem.text), MB_OK | MB_ICONSTOP,
                                    CLanguageLibrary::LoadString(problem.caption));
        // Every field other than the name and the width leads to the height box. The casts give
        // the three branches one common type.
        QWidget* field = problem.field == CScreenEntryCheck::Field::Name    ? static_cast<QWidget*>(m_nameEdit)
                         : problem.field == CScreenEntryCheck::Field::Width ? static_cast<QWidget*>(m_widthBox)
                                                                            : static_cast<QWidget*>(m_heightBox);
        field->setFocus();
        return;
    }
    // From here on nothing can fail, so the members change as one set.
    m_name = name;
    m_text2 = std::move(text2);
    m_height = m_heightBox->value();
    m_width = m_widthBox->value();
    m_value1263 = m_box1263->value();
    m_value1265 = m_box1265->value();
    m_choice9058 = m_combo9058->currentIndex();
    m_choice1266 = m_combo1266->currentIndex();
    m_choice1264 = m_combo1264->currentIndex();
    // The base class closes the dialog with the result Accepted; the returns above skip it and so
    // keep the dialog open.
    QDialog::accept();
}
