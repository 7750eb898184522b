#pragma once
#include <QValidator>

#include <limits>

// A line edit's validator by the kit's integer rule (GQUINumberRules.h). New
// limits count from the next validation on.
class GQUIIntValidator : public QValidator {
    Q_OBJECT

public:
    // The whole 32-bit range.
    explicit GQUIIntValidator(QObject* parent);
    GQUIIntValidator(int bottom, int top, QObject* parent);

    int GetBottom() const { return mBottom; }
    void SetBottom(int bottom) { mBottom = bottom; }
    int GetTop() const { return mTop; }
    void SetTop(int top) { mTop = top; }
    void SetRange(int bottom, int top);

    State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;

private:
    int mBottom = std::numeric_limits<int>::min();
    int mTop = std::numeric_limits<int>::max();
};
