/*
 * Runs a modal dialog that lists the variables a GQUIVariableSource provides and inserts the
 * chosen one into a text edit or line edit. Choosing a row splits the variable into a name and
 * parameters. Only the editors that apply to that name are shown: offset and padding for the page
 * number, padding for the page count, and the box for page box dimensions. Each editor change
 * rejoins the shown parameters into the row's entry in mVariables and refreshes the present-value
 * field from the source. OK or a double-click applies the parameters and inserts that text, which
 * also becomes the result.
 */
#include "GQUIVariablePickerWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

#include "GBuffer.h"
#include "GDict.h"
#include "GQStringSupport.h"
#include "GQUIIntValidator.h"
#include "GQUIVariableSource.h"
#include "GStringPool.h"

namespace {

// These names are compared with the name part that SplitVariable returns.
const char cPageNumber[] = "%Page Number%";
const char cPageCount[] = "%Page Count%";
const char cPageBoxDimensions[] = "%Page Box Dimensions%";
const char cOffsetKey[] = "offset";
const char cPaddingKey[] = "padding";
const char cBoxKey[] = "box";

// textId is the label shown in the popup. data is stored as the item's data and is written out as
// the box parameter.
struct PageBox {
    int32_t textId;
    const char* data;
};
const PageBox cPageBoxes[] = {
    {11010041, "Media"}, {11010042, "Crop"}, {11010043, "Trim"}, {11010044, "Bleed"}, {11010045, "Art"},
};

QLineEdit* NewNumberEditor(QWidget* parent)
{
    auto* editor = new QLineEdit(parent);
    // The validator is parented to the editor, so the editor's deletion also deletes it.
    editor->setValidator(new GQUIIntValidator(editor));
    editor->setFixedWidth(50);
    return editor;
}

// A label of the kit's texts beside its editor, the rest of the width empty.
QWidget* NewParameterRow(QWidget* window, int32_t labelId, QWidget* editor)
{
    auto* row = new QWidget(window);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(GQStringSupport::StringIDToQString(labelId), row), 0);
    editor->setParent(row);
    layout->addWidget(editor, 0);
    layout->addStretch(1);
    return row;
}

// The decimal form of an integer parameter; 0 when absent or not a number.
QString ParameterNumber(const GDict<GBuffer, GString>& parameters, const char* key)
{
    // An absent key gives a null pointer. Text that is not a number gives 0 from toInt.
    const GString* value = parameters.Lookup(GBuffer(key));
    const int number = value ? GQStringSupport::ToQString(*value).toInt() : 0;
    return QString::number(number);
}

// An editor's number as a parameter, unless it is 0 or no decimal integer.
void PutNumber(GDict<GBuffer, GString>& parameters, const char* key, const QLineEdit* editor)
{
    bool parsed = false;
    // An empty editor does not parse, and neither does one holding "0" after parsing as 0, so for
    // "", "abc" and "0" the key is left out; "3" is stored as "3".
    const int number = editor->text().toInt(&parsed, 10);
    if (parsed && number != 0)
        parameters.Set(GBuffer(key), GString(int32_t(number)));
}

}  // namespace

GQUIVariablePickerWindow::GQUIVariablePickerWindow(GQUIVariableSource* source,
                                                   QTextEdit* textTarget, QLineEdit* lineTarget,
                                                   bool allowPageVariables)
    : GQUIWindow(GStringPool::GetString(11010116), true, nullptr),
      mTextTarget(textTarget),
      mLineTarget(lineTarget),
      mVariableList(new QListWidget(this)),
      mOffsetEditor(nullptr),
      mSettingsLabel(new QLabel(GQStringSupport::StringIDToQString(11010104), this)),
      mDigitsEditor(nullptr),
      mPresentValueField(new QLineEdit(this)),
      mPageBoxPopup(nullptr),
      mOffsetRow(nullptr),
      mDigitsRow(nullptr),
      mPageBoxRow(nullptr),
      mSource(source)
{
    // With single selection, currentRow is the one row that every handler works on.
    mVariableList->setSelectionMode(QAbstractItemView::SingleSelection);
    mSource->GetVariables(mVariables);
    // Only these two exact names are dropped when page variables are not allowed; the page count
    // stays.
    if (!allowPageVariables) {
        mVariables.Remove(GString(cPageNumber));
        mVariables.Remove(GString(cPageBoxDimensions));
    }
    FillList();
    mVariableList->setMinimumHeight(200);
    mPresentValueField->setEnabled(false);
    BuildRows();

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->button(QDialogButtonBox::Ok)->setText(GQStringSupport::StringIDToQString(11010117));
    LayOut(buttons);

    connect(buttons, SIGNAL(accepted()), this, SLOT(DoSaveAndCloseDialog()));
    connect(buttons, SIGNAL(rejected()), this, SLOT(reject()));
    connect(mVariableList, SIGNAL(currentRowChanged(int)), this,
            SLOT(ListOfVarsSelectionChanged(int)));
    connect(mVariableList, SIGNAL(itemDoubleClicked(QListWidgetItem*)), this,
            SLOT(ListOfVarsDoubleClicked(QListWidgetItem*)));
    // These connections are made only after BuildRows, because the editors and the popup are still
    // null until then.
    connect(mOffsetEditor, SIGNAL(textChanged(const QString&)), this,
            SLOT(PageNumberOffsetEditorTextChanged(const QString&)));
    connect(mDigitsEditor, SIGNAL(textChanged(const QString&)), this,
            SLOT(PaddingDigitsEditorTextChanged(const QString&)));
    connect(mPageBoxPopup, SIGNAL(currentIndexChanged(int)), this,
            SLOT(PageBoxPopupSelectionChanged(int)));

    // This runs before the first selection hides any parameter rows, so the minimum size has room
    // for all of them.
    updateGeometry();
    setMinimumSize(sizeHint());
    // Setting the row fires currentRowChanged, which fills the editors and the present value for
    // the first entry.
    mVariableList->setCurrentRow(0);
}

GQUIVariablePickerWindow::~GQUIVariablePickerWindow() = default;

GString GQUIVariablePickerWindow::GetResult() const
{
    return mResult;
}

void GQUIVariablePickerWindow::FillList()
{
    for (int32_t i = 0; i < mVariables.GetCount(); ++i) {
        // An empty entry stands for a separator, not a variable.
        if (!mVariables[i].IsEmpty()) {
            new QListWidgetItem(GQStringSupport::ToQString(mVariables[i]), mVariableList);
            continue;
        }
        // A separator: a row that cannot be chosen, showing a raised line.
        auto* item = new QListWidgetItem(mVariableList);
        // Clearing both flags means the separator row can be neither selected nor clicked.
        item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        auto* line = new QFrame(mVariableList);
        line->setFrameStyle(QFrame::HLine | QFrame::Raised);
        mVariableList->setItemWidget(item, line);
    }
}

void GQUIVariablePickerWindow::BuildRows()
{
    mOffsetEditor = NewNumberEditor(this);
    mOffsetRow = NewParameterRow(this, 11010115, mOffsetEditor);
    mDigitsEditor = NewNumberEditor(this);
    mDigitsRow = NewParameterRow(this, 11010114, mDigitsEditor);
    mPageBoxPopup = new QComboBox(this);
    for (const PageBox& box : cPageBoxes)
        mPageBoxPopup->addItem(GQStringSupport::StringIDToQString(box.textId),
                               QString::fromLatin1(box.data));
    mPageBoxRow = NewParameterRow(this, 11010040, mPageBoxPopup);
}

void GQUIVariablePickerWindow::LayOut(QWidget* buttons)
{
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(new QLabel(GQStringSupport::StringIDToQString(11010103), this));
    inner->addWidget(mVariableList, 1);
    auto* settings = new QHBoxLayout;
    settings->addWidget(mSettingsLabel, 1);
    inner->addLayout(settings);
    inner->addWidget(mOffsetRow);
    inner->addWidget(mDigitsRow);
    inner->addWidget(mPageBoxRow);
    inner->addWidget(new QLabel(GQStringSupport::StringIDToQString(11010119), this));
    inner->addWidget(mPresentValueField);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inner, 1);
    layout->addWidget(buttons);
}

GString GQUIVariablePickerWindow::CurrentVariable() const
{
    const int row = mVariableList->currentRow();
    // With no current row, currentRow is -1, and an empty GString is returned.
    return row >= 0 && row < mVariables.GetCount() ? mVariables[row] : GString();
}

void GQUIVariablePickerWindow::ListOfVarsSelectionChanged(int)
{
    GBuffer name;
    GDict<GBuffer, GString> parameters;
    mSource->SplitVariable(CurrentVariable(), name, parameters);
    const bool isNumber = name == GBuffer(cPageNumber);
    const bool isNumberOrCount = isNumber || name == GBuffer(cPageCount);
    const bool isBox = name == GBuffer(cPageBoxDimensions);

    // Each editor change below applies the parameters again through its slot.
    mSettingsLabel->setVisible(isNumberOrCount || isBox);
    // Each row's visibility is set before its editor's text. The ApplyParameters that the text
    // change triggers reads visibility to decide which parameters to write.
    mOffsetRow->setVisible(isNumber);
    mOffsetEditor->setText(ParameterNumber(parameters, cOffsetKey));
    mDigitsRow->setVisible(isNumberOrCount);
    mDigitsEditor->setText(ParameterNumber(parameters, cPaddingKey));
    mPageBoxRow->setVisible(isBox);
    const GString* box = parameters.Lookup(GBuffer(cBoxKey));
    // When the variable has no box parameter, the popup falls back to the "Media" entry. A value
    // that matches no entry gives index -1 and leaves no current item.
    const QString boxData = box ? GQStringSupport::ToQString(*box) : QStringLiteral("Media");
    mPageBoxPopup->setCurrentIndex(
        mPageBoxPopup->findData(boxData, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    RefreshPresentValue();
}

void GQUIVariablePickerWindow::ApplyParameters()
{
    const int row = mVariableList->currentRow();
    // Nothing is done without a valid current row, for example when the list is empty.
    if (row < 0 || row >= mVariables.GetCount())
        return;
    GBuffer name;
    GDict<GBuffer, GString> old;
    mSource->SplitVariable(mVariables[row], name, old);

    GDict<GBuffer, GString> parameters;
    // Only the parameters of visible rows are written, so the rebuilt variable holds the name plus
    // what those editors show.
    if (mOffsetRow->isVisible())
        PutNumber(parameters, cOffsetKey, mOffsetEditor);
    if (mDigitsRow->isVisible())
        PutNumber(parameters, cPaddingKey, mDigitsEditor);
    if (mPageBoxRow->isVisible())
        parameters.Set(GBuffer(cBoxKey),
                       GQStringSupport::ToGString(mPageBoxPopup->currentData().toString(), true));
    GString text;
    // The row's entry in mVariables is replaced in place, so the present value and any later
    // insertion use the edited text. The list item keeps its first text.
    mSource->JoinVariable(name, parameters, text);
    mVariables[row] = text;
}

void GQUIVariablePickerWindow::RefreshPresentValue()
{
    if (mVariableList->currentRow() < 0) {
        mPresentValueField->clear();
        return;
    }
    GString value = CurrentVariable();
    // GetPresentValue takes the variable text and replaces it in place with its current value.
    mSource->GetPresentValue(value);
    mPresentValueField->setText(GQStringSupport::ToQString(value));
}

void GQUIVariablePickerWindow::PageNumberOffsetEditorTextChanged(const QString&)
{
    ApplyParameters();
    RefreshPresentValue();
}

void GQUIVariablePickerWindow::PaddingDigitsEditorTextChanged(const QString&)
{
    ApplyParameters();
    RefreshPresentValue();
}

void GQUIVariablePickerWindow::PageBoxPopupSelectionChanged(int)
{
    ApplyParameters();
    RefreshPresentValue();
}

void GQUIVariablePickerWindow::DoSaveAndCloseDialog()
{
    const int row = mVariableList->currentRow();
    // With no current row, nothing is inserted and mResult stays empty, so the dialog closes but
    // PickVariable reports false.
    if (row >= 0) {
        ApplyParameters();
        InsertRow(row);
    }
    accept();
}

void GQUIVariablePickerWindow::ListOfVarsDoubleClicked(QListWidgetItem* inItem)
{
    // A null item, or one the list does not hold, gives -1, and the double-click is ignored.
    const int row = inItem ? mVariableList->row(inItem) : -1;
    if (row < 0)
        return;
    ApplyParameters();
    InsertRow(row);
    accept();
}

void GQUIVariablePickerWindow::InsertRow(int row)
{
    // This guard keeps mResult unchanged for a row beyond the variables.
    if (row >= mVariables.GetCount())
        return;
    mResult = mVariables[row];
    const QString text = GQStringSupport::ToQString(mResult);
    // Either target may be null. Each public entry point passes only one.
    if (mTextTarget)
        mTextTarget->insertPlainText(text);
    if (mLineTarget)
        InsertIntoLineTarget(text);
}

void GQUIVariablePickerWindow::InsertIntoLineTarget(const QString& text)
{
    QString whole = mLineTarget->text();
    // A selection is replaced by the text. Otherwise the text goes in at the cursor, so "ab" with
    // the cursor at 1 and "%X%" gives "a%X%b".
    if (mLineTarget->hasSelectedText())
        whole.replace(mLineTarget->selectionStart(), mLineTarget->selectedText().length(), text);
    else
        whole.insert(mLineTarget->cursorPosition(), text);
    mLineTarget->setText(whole);
}

namespace {

bool PickVariable(GQUIVariableSource* source, QTextEdit* textTarget, QLineEdit* lineTarget,
                  bool allowPageVariables)
{
    // The window is deleted when this function returns, after RunModal and the read of its result.
    std::unique_ptr<GQUIVariablePickerWindow> window(
        new GQUIVariablePickerWindow(source, textTarget, lineTarget, allowPageVariables));
    window->RunModal();
    // The result is empty after Cancel or an OK with no row, so the return value tells whether
    // anything was inserted.
    return !GQStringSupport::ToQString(window->GetResult()).isEmpty();
}

}  // namespace

// This overload inserts into a multi-line text edit only.
bool GQUIPickVariable(GQUIVariableSource* source, QTextEdit* target, bool allowPageVariables)
{
    return PickVariable(source, target, nullptr, allowPageVariables);
}

// This overload inserts into a line edit, at its cursor or over its selection.
bool GQUIPickVariable(GQUIVariableSource* source, QLineEdit* target, bool allowPageVariables)
{
    return PickVariable(source, nullptr, target, allowPageVariables);
}
