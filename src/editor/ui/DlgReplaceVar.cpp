/*
 * Lets the user pick a source and a target address and replaces one with the other, in the open
 * screen or in all of them. The choices live in the CVariableReplacer model, which InitDialog
 * loads from the option file and shows. Address and kind changes reach the model at once, through
 * working copies edited on a property page, while count and scope are collected only when
 * OnReplace runs. The change handlers enable the Replace button again, and a completed run
 * disables it.
 */
#include "editor/ui/DlgReplaceVar.h"

#include "inhouse/LanguageLibrary.h"
#include "model/PageObjectCommonSetup.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "platform/PropertySheetService.h"
#include "units/data/UnitVarRead.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Shown for the target while the source's kind leaves it without one.
const QString kNoAddress = QString::fromUtf8("\u3002\u3002\u3002");

} // namespace

CDlgReplaceVar::CDlgReplaceVar(CVariableReplacer::ScreenReplace focusedScreen, QWidget* parent,
                               std::string optionFile)
    : QDialog(parent)
    , m_focusedScreen(std::move(focusedScreen))
    , m_optionFile(std::move(optionFile))
{
    setObjectName("29076");
    setWindowTitle(tr("Replace Variable"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName("9013");
    m_count = new QSpinBox(this);
    m_count->setObjectName("9024");
    m_count->setRange(CVariableReplacer::kMinCount, CVariableReplacer::kMaxCount);
    m_sourceButton = new QPushButton(this);
    m_sourceButton->setObjectName("1000");
    m_targetButton = new QPushButton(this);
    m_targetButton->setObjectName("1001");
    auto* screen = new QRadioButton(tr("In the &open screen"), this);
    screen->setObjectName("1002");
    auto* all = new QRadioButton(tr("In &all screens"), this);
    all->setObjectName("1003");
    m_scope = new QButtonGroup(this);
    // The button ids are the scope values kept in the model: 0 for the open screen, 1 for all
    // screens.
    m_scope->addButton(screen, 0);
    m_scope->addButton(all, 1);
    m_replace = new QPushButton(tr("&Replace"), this);
    m_replace->setObjectName("9465");
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName("2");
    // In a dialog, push buttons are auto-default, so Enter in the number field would press one of
    // them and could start a replacement.
    for (QPushButton* b : {m_sourceButton, m_targetButton, m_replace, close})
        b->setAutoDefault(false);

    connect(m_sourceButton, &QPushButton::clicked, this, &CDlgReplaceVar::OnSourceVar);
    connect(m_targetButton, &QPushButton::clicked, this, &CDlgReplaceVar::OnTargetVar);
    connect(m_replace, &QPushButton::clicked, this, &CDlgReplaceVar::OnReplace);
    // The activated signal comes only from a user's choice, so the setCurrentIndex calls in this
    // class do not run OnSelchangeKind again.
    connect(m_kind, &QComboBox::activated, this, &CDlgReplaceVar::OnSelchangeKind);
    connect(m_count, &QSpinBox::valueChanged, this, &CDlgReplaceVar::OnChange);
    connect(m_scope, &QButtonGroup::idClicked, this, &CDlgReplaceVar::OnChange);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(tr("&Kind of variable:"), m_kind);
    form->addRow(tr("&Replace:"), m_sourceButton);
    form->addRow(tr("&With:"), m_targetButton);
    form->addRow(tr("&Number of registers:"), m_count);
    auto* scope = new QHBoxLayout;
    scope->addWidget(screen);
    scope->addWidget(all);
    form->addRow(scope);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_replace);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// A null address gives the placeholder text, so callers may pass the model's pointers unchecked.
QString CDlgReplaceVar::AddressText(const CUnitVar* address)
{
    return address ? CCodePage::ToQString(address->FormatAddress()) : kNoAddress;
}

void CDlgReplaceVar::InitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    m_model.Load(m_optionFile);
    // valueChanged also fires for values set by code; blocking it keeps loading the stored count
    // from counting as a user's change.
    const QSignalBlocker blockCount(m_count);
    m_count->setValue(m_model.count);
    // A stored scope other than 0 or 1 finds no button and leaves both radio buttons unchecked;
    // OnReplace then keeps the model's scope.
    if (QAbstractButton* b = m_scope->button(m_model.scope))
        b->setChecked(true);
    // The item order is tied to the address kinds: UnitType is used as the combo index, and the
    // chosen index goes to SetKind. Reordering these strings would select the wrong kind.
    for (unsigned id : {363u, 364u, 365u})
        m_kind->addItem(CLanguageLibrary::LoadString(id));
    // This must follow the filling of the combo, since an index set on an empty combo has no
    // effect.
    UpdateButtons();
}

int CDlgReplaceVar::exec()
{
    InitDialog();
    return QDialog::exec();
}

// An address the model lacks leaves its button's text, and for the source also the kind shown, as
// they were.
void CDlgReplaceVar::UpdateButtons()
{
    if (m_model.Source()) {
        m_sourceButton->setText(AddressText(m_model.Source()));
        m_kind->setCurrentIndex(m_model.Source()->m_addr.UnitType);
    }
    if (m_model.Target())
        m_targetButton->setText(AddressText(m_model.Target()));
}

// The page works directly on `copy`, handed over both by SetVar and as the request's subject, so
// the object must outlive Show. The model is untouched here; the callers store the copy when this
// returns true.
bool CDlgReplaceVar::EditAddress(CUnitVar& copy)
{
    // The address page alone; its set-up follows the copy's kind (data type
    // for registers, register count for blocks).
    SPropertySheetRequest request;
    request.sheet = "CProperty";
    request.caption = CLanguageLibrary::LoadString(245);
    auto address = std::make_shared<SPageObjectCommonSetup>();
    address->AddItem(20, 10);
    address->AddStation(0);
    address->AddObject(0);
    if (copy.m_addr.UnitType == VAR_KIND_REG)
        address->AddDataType(0);
    else if (copy.m_addr.UnitType == VAR_KIND_REGS)
        address->AddRegNumber(0);
    address->SetVar(0, &copy);
    address->ItemNoObjNO(0);
    request.AddPage("CPageObjectCommon", std::move(address));
    request.subject = &copy;
    request.owner = this;
    request.applyButton = false;
    return CPropertySheetService::Show(request);
}

void CDlgReplaceVar::OnSourceVar()
{
    std::unique_ptr<CUnitVarRead> copy = m_model.SourceCopy();
    if (EditAddress(*copy)) {
        // A true result from SetSource means the old target no longer goes with the new source, so
        // its button falls back to the placeholder.
        if (m_model.SetSource(*copy))
            m_targetButton->setText(kNoAddress);
        m_targetButton->setEnabled(true);
        m_sourceButton->setText(AddressText(copy.get()));
        m_kind->setCurrentIndex(copy->m_addr.UnitType);
    }
    m_replace->setEnabled(true);
}

void CDlgReplaceVar::OnTargetVar()
{
    // Without a source there is no kind for the target to follow, so the click does nothing.
    if (!m_model.Source())
        return;
    std::unique_ptr<CUnitVarRead> copy = m_model.TargetCopy();
    if (EditAddress(*copy)) {
        m_model.SetTarget(*copy);
        // The text comes from the model rather than the copy, so the button shows the target the
        // model actually holds after SetTarget.
        m_targetButton->setText(AddressText(m_model.Target()));
    }
    m_replace->setEnabled(true);
}

void CDlgReplaceVar::OnSelchangeKind(int index)
{
    // The captions are refreshed only when SetKind reports a change; Replace is enabled either
    // way.
    if (m_model.SetKind(index))
        UpdateButtons();
    m_replace->setEnabled(true);
}

void CDlgReplaceVar::OnChange()
{
    m_replace->setEnabled(true);
}

void CDlgReplaceVar::OnReplace()
{
    m_model.count = m_count->value();
    // checkedId() is -1 when no radio button is checked; the scope already in the model then
    // stays.
    m_model.scope = m_scope->checkedId() >= 0 ? m_scope->checkedId() : m_model.scope;
    const CVariableReplacer::Result result = m_model.Replace(m_focusedScreen, m_optionFile);
    // These three results leave Replace enabled, so the user can correct the entries and press it
    // again. NoScreen is told in a message and then disables the button like a completed run.
    if (result == CVariableReplacer::Result::NoTarget || result == CVariableReplacer::Result::BadCount ||
        result == CVariableReplacer::Result::SameAddress)
        return;
    if (result == CVariableReplacer::Result::NoScreen)
        CMessageService::MessageBox(CLanguageLibrary::LoadString(57994));
    // Keeps the same replacement from being run twice in a row; the next use of an address button,
    // the kind, the count or the scope enables it again.
    m_replace->setEnabled(false);
}

void CDlgReplaceVar::ShowReplaceDialog(CVariableReplacer::ScreenReplace focusedScreen, QWidget* parent)
{
    CDlgReplaceVar dialog(std::move(focusedScreen), parent);
    dialog.exec();
}
