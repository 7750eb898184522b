#pragma once
#include <QString>
#include <QTextEdit>

// A multi-line text field that shows a grey placeholder line while it is
// empty and has no focus.
class GQUITextEdit : public QTextEdit {
public:
    explicit GQUITextEdit(QWidget* parent);
    GQUITextEdit(const QString& text, QWidget* parent);

    // Repaints only when the text changed and the field has no focus.
    void SetPlaceholderText(QString text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool ShowsPlaceholder() const;
    // An empty document may keep the formatting of removed text: clearing it
    // drops that before the user types.
    void ClearWhenEmpty();
    void PaintPlaceholder();

    QString mPlaceholderText;
};
