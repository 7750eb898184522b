/*
 * Builds the export dialog once, in its constructor, then runs it through slots fed by the Ostrane
 * combo, the page radio buttons and the OK/Cancel box. Every selection goes through SelectOstrane.
 * It stores the registry name in the preferences, hands it to the tool, and shows the options
 * frame only when the tool's settings carry user settings. OK either removes the selection and
 * relists (Alt held) or copies pages and pane values into the tool and sends it. The dialog closes
 * only after a send that did not throw.
 */
#include "GCSPUSaveAsVeridocPDFDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <exception>

#include "GException.h"
#include "GPreferences.h"
#include "GQStringSupport.h"
#include "GQUICollapsibleFrame.h"
#include "GString.h"
#include "GTable.h"
#include "GUserMessage.h"
#include "GVPTSaveAsOptions.h"
#include "GVPTSaveAsSupport.h"
#include "GVPTSaveAsTool.h"
#include "GZUSPDFSettings.h"
#include "GZUSPDFSettingsAdjWdt.h"

namespace {

const int32_t cPluginPreferences = -3;
// The last selected registry name is stored under this group and key. An empty name is stored when
// the combo is empty.
const char cGroup[] = "CSPluginUI";
const char cLastSelectedKey[] = "LastSelectedPDFSetting";

GString StoredSelection()
{
    return GPreferences::Get(cPluginPreferences, GBuffer(cGroup), GBuffer(cLastSelectedKey));
}

void StoreSelection(const GString& name)
{
    GPreferences::Set(cPluginPreferences, GBuffer(cGroup), GBuffer(cLastSelectedKey), name);
}

}  // namespace

// BuildOptionsFrame must create mOptionsFrame before BuildLayout places it. FillOstraneList runs
// before currentIndexChanged is connected and applies the selection itself.
GCSPUSaveAsVeridocPDFDialog::GCSPUSaveAsVeridocPDFDialog(const GString& title, GVPTSaveAsTool* tool)
    : GQUIWindow(title, true),
      mTool(tool),
      mOstraneCombo(new QComboBox(this)),
      mAllButton(new QRadioButton(tr("All"), this)),
      mRangeButton(new QRadioButton(tr("Range:"), this)),
      mRangeEdit(new QLineEdit(this)),
      mButtonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      mMessageLabel(new QLabel(this)),
      mAltDown(false),
      mOptionsFrame(nullptr),
      mSettingsPane(nullptr),
      mRadioGroup(new QButtonGroup(this))
{
    // CustomizeWindowHint turns off the default title bar hints, so only the title hint stays.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    mRadioGroup->setExclusive(true);
    mRadioGroup->addButton(mAllButton, 0);
    mRadioGroup->addButton(mRangeButton, 1);
    mRangeEdit->setPlaceholderText(tr("e.g. 1-5,8,11-13"));
    // A pattern with its own heap copy, not a literal: Qt keeps every pattern
    // in a process-wide cache that outlives the plug-in's module, and a key
    // pointing into the unloaded module would crash the host at exit.
    mRangeEdit->setValidator(new QRegExpValidator(
        QRegExp(QString::fromLatin1("^(\\d+(-\\d+)?)(,\\d+(-\\d+)?)*$"), Qt::CaseSensitive),
        mRangeEdit));
    BuildOptionsFrame();
    BuildLayout();
    // A listing failure is shown in an error box, and the dialog is still connected and usable.
    try {
        FillOstraneList();
    } catch (const GException& failure) {
        ShowFailure(failure.GetDescription());
    } catch (const std::exception& failure) {
        ShowFailure(GString(failure.what()));
    }
    connect(mRadioGroup, SIGNAL(buttonClicked(int)), this, SLOT(OnRadioGroupClicked(int)));
    connect(mButtonBox, SIGNAL(accepted()), this, SLOT(OkOrRemoveClicked()));
    connect(mButtonBox, SIGNAL(rejected()), this, SLOT(reject()));
    connect(mOstraneCombo, SIGNAL(currentIndexChanged(int)), this,
            SLOT(OnPDFSettingsSelectionChanged(int)));
    // Checking the button in code emits no buttonClicked, so the editor is disabled here to match.
    mAllButton->setChecked(true);
    mRangeEdit->setEnabled(false);
}

GCSPUSaveAsVeridocPDFDialog::~GCSPUSaveAsVeridocPDFDialog() = default;

void GCSPUSaveAsVeridocPDFDialog::BuildOptionsFrame()
{
    // Created without a parent; adding it to the content layout makes the content widget its
    // parent.
    mSettingsPane = new GZUSPDFSettingsAdjWdt(nullptr);
    // Without a tool or options, shown is false for every flag, and all four option groups are
    // hidden.
    const GVPTSaveAsOptions* options = mTool ? mTool->GetOptions() : nullptr;
    auto shown = [options](int32_t flag) { return options && options->Get(flag); };
    if (!shown(GVPTSaveAsOptions::cSlugArea))
        mSettingsPane->SetSlugAreaVisible(false);
    if (!shown(GVPTSaveAsOptions::cPrintSpreads))
        mSettingsPane->SetPrintSpreadsVisible(false);
    if (!shown(GVPTSaveAsOptions::cBleedMark))
        mSettingsPane->SetBleedMarkVisible(false);
    if (!shown(GVPTSaveAsOptions::cMarkWeight))
        mSettingsPane->SetMarkWeightVisible(false);

    QWidget* content = new QWidget();
    QVBoxLayout* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(15, 0, 0, 0);
    contentLayout->addWidget(mSettingsPane);

    QFrame* line = new QFrame();
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    mOptionsFrame = new GQUICollapsibleFrame(this, tr("Options"), tr("Options"), false, 0);
    mOptionsFrame->SetContentWidget(content);
    mOptionsFrame->SetHeaderWidget(line);
    mOptionsFrame->SetHeaderWidgetMode(GQUICollapsibleFrame::cHeaderAlwaysShown);
    mOptionsFrame->SetExpanded(false);
    // The margins are zeroed only when the frame has a layout.
    if (mOptionsFrame->layout())
        mOptionsFrame->layout()->setContentsMargins(0, 0, 0, 0);
}

void GCSPUSaveAsVeridocPDFDialog::BuildLayout()
{
    // Row 0 holds the combo, rows 2 and 3 the page choice with the editor beside Range, and row 5
    // the options frame across four columns. Rows 1 and 4 are 10-pixel gaps.
    QGridLayout* grid = new QGridLayout();
    grid->addWidget(new QLabel(tr("PDF Settings:"), this), 0, 0);
    grid->addWidget(mOstraneCombo, 0, 1, 1, 2);
    grid->addItem(new QSpacerItem(0, 10), 1, 0);
    grid->addWidget(new QLabel(tr("Pages:"), this), 2, 0);
    grid->addWidget(mAllButton, 2, 1);
    grid->addWidget(mRangeButton, 3, 1);
    grid->addWidget(mRangeEdit, 3, 2);
    grid->addItem(new QSpacerItem(0, 10), 4, 0);
    grid->addWidget(mOptionsFrame, 5, 0, 1, 4);

    QLabel* hint = new QLabel(tr("Hold down the \"Alt\" key to remove a Ostrane from the list."), this);
    QHBoxLayout* buttons = new QHBoxLayout();
    buttons->addWidget(hint);
    buttons->addItem(new QSpacerItem(20, 0));
    buttons->addWidget(mButtonBox);
    buttons->addStretch();

    mMessageLabel->setAlignment(Qt::AlignHCenter);
    QVBoxLayout* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(mMessageLabel);
    main->addLayout(buttons);
    main->addStretch();
    // The dialog's size follows the layout's size hint, and the user cannot resize it.
    main->setSizeConstraint(QLayout::SetFixedSize);
    // Strong focus lets the dialog itself take key events, so Alt reaches its handlers.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool GCSPUSaveAsVeridocPDFDialog::GetOstraneNames(GTable<GString>& names)
{
    return GVPTSaveAsSupport::GetPluginOstranes(names);
}

void GCSPUSaveAsVeridocPDFDialog::FillOstraneList()
{
    // While the combo is cleared and refilled, no current-index change reaches the slot. The
    // earlier blocking state is restored on every path.
    const bool blocked = mOstraneCombo->blockSignals(true);
    mOstraneCombo->clear();
    GTable<GString> names;
    GTable<GString> missing;
    try {
        GetOstraneNames(names);
        for (int32_t i = 0; i < names.GetCount(); ++i) {
            GString text;
            // The combo shows the display text and keeps the registry name as item data (user
            // role), which findData and SelectOstrane read back.
            if (GVPTSaveAsSupport::GetDisplayName(names[i], text))
                mOstraneCombo->addItem(GQStringSupport::ToQString(text), GQStringSupport::ToQString(names[i]));
            else
                missing.Append(names[i]);
        }
    } catch (...) {
        // Restores the blocking state before the failure propagates, so the combo is never left
        // silent.
        mOstraneCombo->blockSignals(blocked);
        throw;
    }
    // Names without display text are reported together, e.g. "...missing for A, B. Launch...".
    if (missing.GetCount() > 0) {
        QStringList joined = GQStringSupport::ToQStringList(missing);
        GUserMessage::GetInstance().ShowErrorMessage(
            GQStringSupport::ToGString(tr("Export as Veridoc PDF Error"), true),
            GQStringSupport::ToGString(tr("PDF settings are missing for ") + joined.join(QStringLiteral(", ")) +
                                           tr(". Launch the Ostrane manually and try again."),
                                       true));
    }
    mOstraneCombo->blockSignals(blocked);
    if (mOstraneCombo->count() > 0) {
        // Items are sorted by display text, then the stored name is matched exactly in the item
        // data. When it is gone (for example just removed), findData gives -1 and the first item
        // is chosen.
        mOstraneCombo->model()->sort(0, Qt::AscendingOrder);
        const int stored =
            mOstraneCombo->findData(GQStringSupport::ToQString(StoredSelection()), Qt::UserRole, Qt::MatchExactly);
        mOstraneCombo->setCurrentIndex(stored >= 0 ? stored : 0);
    } else {
        // OK stays disabled, because SelectOstrane with -1 returns before enabling it.
        mMessageLabel->setText(tr("No PDF Settings found"));
        OkButton()->setEnabled(false);
    }
    // During construction the signal was blocked or unconnected. After construction
    // setCurrentIndex may already have reached the slot, so the selection can be applied twice.
    OnPDFSettingsSelectionChanged(mOstraneCombo->currentIndex());
}

void GCSPUSaveAsVeridocPDFDialog::OnPDFSettingsSelectionChanged(int inIndex)
{
    try {
        SelectOstrane(inIndex);
    } catch (const GException& failure) {
        // OK stays disabled until a later selection gets through SelectOstrane.
        OkButton()->setEnabled(false);
        ShowFailure(failure.GetDescription());
    } catch (const std::exception& failure) {
        OkButton()->setEnabled(false);
        ShowFailure(GString(failure.what()));
    }
}

void GCSPUSaveAsVeridocPDFDialog::SelectOstrane(int index)
{
    // The combo's current index decides, not the argument; -1 means the combo is empty.
    if (mOstraneCombo->currentIndex() < 0) {
        mOptionsFrame->hide();
        StoreSelection(GString());
        return;
    }
    const GString name = GQStringSupport::ToGString(mOstraneCombo->itemData(index).toString(), true);
    // The name is stored before the tool switches, so a name the tool rejects is still remembered.
    StoreSelection(name);
    mTool->SetOstrane(name);
    // Re-enables OK after an earlier failure or an empty list.
    OkButton()->setEnabled(true);
    GZUSPDFSettings* settings = mTool->GetSettings();
    // AcceptSettings uses the same condition, so only values loaded here are written back.
    if (settings && settings->GetUserSettings()) {
        mOptionsFrame->show();
        mSettingsPane->LoadSettings(settings);
    } else {
        mOptionsFrame->hide();
    }
}

void GCSPUSaveAsVeridocPDFDialog::OnRadioGroupClicked(int inButtonId)
{
    // Id 1 is Range, as registered in the constructor.
    mRangeEdit->setEnabled(inButtonId == 1);
}

void GCSPUSaveAsVeridocPDFDialog::OnCollapsibleButtonClicked()
{
    // Recomputes the size hint and refits the fixed-size dialog after the options frame changes.
    updateGeometry();
    adjustSize();
}

void GCSPUSaveAsVeridocPDFDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Alt) {
        mAltDown = true;
        // OkOrRemoveClicked reads mAltDown when OK is clicked.
        OkButton()->setText(tr("Remove"));
    }
    GQUIWindow::keyPressEvent(event);
    // Focus goes back to the dialog after every key press, so the Alt release also arrives here.
    setFocus(Qt::ActiveWindowFocusReason);
}

void GCSPUSaveAsVeridocPDFDialog::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Alt) {
        OkButton()->setText(tr("OK"));
        mAltDown = false;
    }
    QWidget::keyReleaseEvent(event);
}

void GCSPUSaveAsVeridocPDFDialog::OkOrRemoveClicked()
{
    try {
        // Removing skips accept, so the relisted dialog stays open.
        if (mAltDown) {
            RemoveSelectedOstrane();
            return;
        }
        AcceptSettings();
    } catch (const GException& failure) {
        ShowFailure(failure.GetDescription());
        return;
    } catch (const std::exception& failure) {
        ShowFailure(GString(failure.what()));
        return;
    }
    accept();
}

void GCSPUSaveAsVeridocPDFDialog::AcceptSettings()
{
    // With All checked, the tool's page range is left as it was.
    if (mRangeButton->isChecked())
        mTool->SetPageRange(GQStringSupport::ToGString(mRangeEdit->text(), true));
    GZUSPDFSettings* settings = mTool->GetSettings();
    if (settings && settings->GetUserSettings())
        mSettingsPane->StoreSettings(settings);
    mTool->Send();
}

void GCSPUSaveAsVeridocPDFDialog::RemoveSelectedOstrane()
{
    const int index = mOstraneCombo->currentIndex();
    if (index < 0)
        return;
    const GString name = GQStringSupport::ToGString(mOstraneCombo->itemData(index).toString(), true);
    // After a removal the stored name finds no item, so the relisted combo selects the first
    // Ostrane.
    if (GVPTSaveAsSupport::RemoveFromList(name))
        FillOstraneList();
    else
        GUserMessage::GetInstance().ShowErrorMessage(
            GQStringSupport::ToGString(tr("Export as Veridoc PDF error"), true),
            GQStringSupport::ToGString(tr("Unable to remove selected PDF setting."), true));
}

QPushButton* GCSPUSaveAsVeridocPDFDialog::OkButton() const
{
    // Looked up each time; the same button carries both the OK and the Remove label.
    return mButtonBox->button(QDialogButtonBox::Ok);
}

void GCSPUSaveAsVeridocPDFDialog::ShowFailure(const GString& description)
{
    GUserMessage::GetInstance().ShowErrorMessage(
        GQStringSupport::ToGString(tr("Export as Veridoc PDF Error"), true), description);
}
