#pragma once
#include <QWidget>

class GQUIIntValidator;
class QLabel;
class QLineEdit;
class QToolButton;

// A pager over positions 1 to N: first, previous, an editable position, "of"
// N, next and last. Every change of the position is announced once.
class GQUIArrowButtonView : public QWidget {
    Q_OBJECT

public:
    GQUIArrowButtonView(QWidget* parent, int count);

    // The field's text as a number (0 when it is none).
    int GetPosition() const;
    // Shown and announced without a range check.
    void SetPosition(int position);
    // A position beyond the new count moves to it (announced); a count below
    // 1 empties the field.
    void SetCount(int count);
    // First and previous when a position lies before, next and last when one
    // lies after.
    void UpdateButtons(int position);

signals:
    void ValueChanged();

private slots:
    void FirstButtonClicked();
    void LastButtonClicked();
    void NextButtonClicked();
    void PrevButtonClicked();
    void PositionChanged();

private:
    void BuildControls();
    void BuildLayout();

    int mCount;
    int mFirst = 1;
    QToolButton* mFirstButton = nullptr;
    QToolButton* mPrevButton = nullptr;
    QToolButton* mNextButton = nullptr;
    QToolButton* mLastButton = nullptr;
    QLabel* mOfLabel = nullptr;
    QLabel* mCountLabel = nullptr;
    QLineEdit* mPositionField = nullptr;
    GQUIIntValidator* mValidator = nullptr;
};
