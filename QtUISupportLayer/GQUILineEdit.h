#pragma once
#include <QLineEdit>

class GString;
class QTextDocument;
class QTextEdit;

// A line edit that leaves Escape, Tab, Backtab, Return and Enter to its
// completer's popup while that is open, and keeps the focus on Tab then.
// No meta-object of its own.
class GQUILineEdit : public QLineEdit {
public:
    explicit GQUILineEdit(QWidget* parent);
    GQUILineEdit(const QString& text, QWidget* parent);

    // Replace the field's (plain) text only when it differs from `text` as
    // framework texts compare, so that an equal text fires no change signal
    // and leaves the cursor where it is.
    static void SetTextIfDifferent(QLineEdit* field, const GString& text);
    static void SetTextIfDifferent(QTextEdit* field, const GString& text);
    static void SetTextIfDifferent(QTextDocument* field, const GString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool IsPopupVisible() const;
};

// True for line edits and spin boxes.
bool GQUIIsTextEntry(QObject* object);
// Ends a pending edit: clears the focus of the focused line edit or spin box
// when it is the container or lies inside it; otherwise does nothing.
void GQUIClearTextEntryFocus(QWidget* container);
