#pragma once
#include <QTreeWidget>

class GString;

// A two-column list whose rows can carry a "+" mark in the narrow first
// column; a double click on a row toggles its mark while marks are editable.
// The operations on marks act on the current row and do nothing without one.
class GQUICrossListBox : public QTreeWidget {
    Q_OBJECT

public:
    explicit GQUICrossListBox(QWidget* parent);

    // Appends a top-level row showing the text, marked when crossed.
    void AddItem(const GString& text, bool crossed);
    // An index without a row clears the current row.
    void SetCurrentRow(int row);
    // -1 without a current row.
    int GetCurrentRow() const;
    // Marks or unmarks the current row and emits CrossStateChanged, also
    // when the mark stays as it was; nothing while marks are not editable.
    void SetCurrentCrossed(bool crossed);
    bool IsCurrentCrossed() const;
    // Marks are editable from construction on.
    void SetCrossEditable(bool editable);

signals:
    void CrossStateChanged();

private slots:
    void ItemDoubleClicked();

private:
    bool mCrossEditable = true;
};
