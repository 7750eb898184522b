#pragma once
#include <QString>
#include <QVariant>
#include <QWidget>

class ClearButton;
class QLineEdit;
class QStyleOptionFrame;

// A framed, rounded edit field built from a frameless, transparent
// QLineEdit: the widget draws the panel and passes keys, focus and input
// method events on to the inner field, with a widget of the owner's at the
// left end and a round clear button at the right.
class ExLineEdit : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString inactiveText READ inactiveText WRITE setInactiveText)
public:
    explicit ExLineEdit(QWidget* parent = nullptr);

    // Not owned. Setting it does not lay the widget out again.
    void setLeftWidget(QWidget* widget);
    QWidget* leftWidget() const;

    bool event(QEvent* event) override;
    QSize sizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The text shown while the field is empty.
    virtual QString inactiveText() const;
    virtual void setInactiveText(const QString& text);

signals:
    void textChanged(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

    void initStyleOption(QStyleOptionFrame* option) const;
    void updateGeometries();

    QWidget* mLeftWidget = nullptr;
    QLineEdit* lineEdit = nullptr;
    ClearButton* clearButton = nullptr;
};
