#pragma once
#include <QString>

#include "GQUIWindow.h"
#include "GString.h"
#include "GTable.h"

class GQUIVariableSource;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTextEdit;

// The modal "Use Variable" dialog: the source's variables in a list (empty
// entries as separator lines), editors for the three parameters the window
// knows (a page-number offset, a number of digits, a page box), shown only
// for the variables that take them, the present value, and "Insert", which
// puts the variable text into the target at its cursor (over the selection of
// a line edit). The parameter syntax is the source's own.
//
// The table of variables follows the list row for row and is rewritten from
// the editors whenever they change. Parameter rows count as shown only once
// the window is shown, so the first row, made current while the window is
// built, loses its parameters until they are applied again (on OK, or when an
// editor changes).
class GQUIVariablePickerWindow : public GQUIWindow {
    Q_OBJECT

public:
    // Source and targets are not owned; normally one target is given.
    GQUIVariablePickerWindow(GQUIVariableSource* source, QTextEdit* textTarget,
                             QLineEdit* lineTarget, bool allowPageVariables);
    ~GQUIVariablePickerWindow() override;

    // The variable text inserted; empty when cancelled or nothing was inserted.
    GString GetResult() const;

private slots:
    void DoSaveAndCloseDialog();
    void ListOfVarsSelectionChanged(int inIndex);
    void ListOfVarsDoubleClicked(QListWidgetItem* inItem);
    void PageNumberOffsetEditorTextChanged(const QString& inText);
    void PaddingDigitsEditorTextChanged(const QString& inText);
    void PageBoxPopupSelectionChanged(int inIndex);

private:
    void FillList();
    void BuildRows();
    void LayOut(QWidget* buttons);
    // The table entry of the current row; empty without one.
    GString CurrentVariable() const;
    void ApplyParameters();
    void RefreshPresentValue();
    void InsertRow(int row);
    void InsertIntoLineTarget(const QString& text);

    GString mResult;
    QTextEdit* mTextTarget;
    QLineEdit* mLineTarget;
    QListWidget* mVariableList;
    QLineEdit* mOffsetEditor;
    QLabel* mSettingsLabel;
    QLineEdit* mDigitsEditor;
    GTable<GString> mVariables;
    QLineEdit* mPresentValueField;
    QComboBox* mPageBoxPopup;
    QWidget* mOffsetRow;
    QWidget* mDigitsRow;
    QWidget* mPageBoxRow;
    GQUIVariableSource* mSource;
};

// Runs the picker for one target and deletes it; whether a variable text of
// at least one character was inserted.
bool GQUIPickVariable(GQUIVariableSource* source, QTextEdit* target, bool allowPageVariables);
bool GQUIPickVariable(GQUIVariableSource* source, QLineEdit* target, bool allowPageVariables);
