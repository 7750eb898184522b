#pragma once
#include <QWidget>

class QLabel;
class QMouseEvent;
class QRadioButton;
class QString;

// A radio button whose text is a word-wrapped label of fixed width beside
// it; the label's height follows its text. A press on the label flips the
// button.
class GQUIMultilinedRadioButton : public QWidget {
    Q_OBJECT

public:
    GQUIMultilinedRadioButton(int labelWidth, const QString& text, QWidget* parent);

    // The label's height becomes what the new text needs in its width.
    void SetText(const QString& text);
    void SetChecked(bool checked);

signals:
    // The button's own signal, passed on.
    void toggled(bool checked);

protected:
    // Sets the button to the inverse of its state for a press on the label
    // while this widget and the button are enabled; other presses are passed
    // on.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FitLabelHeight();

    QRadioButton* mRadioButton;
    QLabel* mLabel;
};
