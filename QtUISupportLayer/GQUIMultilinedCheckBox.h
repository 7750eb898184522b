#pragma once
#include <QWidget>

class QCheckBox;
class QLabel;
class QMouseEvent;
class QString;

// A check box whose text is a word-wrapped label beside it, so that a long
// text runs over several lines. A press on the label clicks the box.
class GQUIMultilinedCheckBox : public QWidget {
    Q_OBJECT

public:
    // An empty label.
    explicit GQUIMultilinedCheckBox(QWidget* parent);
    // The label shows the text in the fixed width given.
    GQUIMultilinedCheckBox(int labelWidth, const QString& text, QWidget* parent);

signals:
    // The box's own signals, passed on.
    void stateChanged(int state);
    void toggled(bool checked);

protected:
    // Clicks the box for a press on the label while this widget and the box
    // are enabled; other presses are passed on.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Build();

    QCheckBox* mCheckBox;
    QLabel* mLabel;
};
