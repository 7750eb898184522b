#include "GQUISpinBoxWidth.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

namespace {

// The line edit keeps this much room on each side of its text, and one
// pixel for the cursor after it.
const int cLineEditMargin = 2;
const int cCursorWidth = 1;

}  // namespace

QString GQUISpinBoxWidth::WithWidestDigits(const QString& text, const QFontMetrics& metrics)
{
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    }
    QString result = text;
    for (QChar& c : result) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = widest;
    }
    return result;
}

int GQUISpinBoxWidth::ForTexts(const QAbstractSpinBox& box, const QStringList& texts)
{
    const QFontMetrics metrics(box.font());
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(WithWidestDigits(text, metrics)));
    const int field = widest + 2 * cLineEditMargin + cCursorWidth;
    return field + Overhead(box, metrics.height());
}

int GQUISpinBoxWidth::Overhead(const QAbstractSpinBox& box, int height)
{
    QStyleOptionSpinBox option;
    option.initFrom(&box);
    option.frame = box.hasFrame();
    option.buttonSymbols = box.buttonSymbols();
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    if (box.buttonSymbols() != QAbstractSpinBox::NoButtons)
        option.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    // The style places the edit field; what is left of a trial width is the
    // frame's and the buttons' share.
    const int trial = 1000;
    option.rect = QRect(0, 0, trial, std::max(height, box.height()));
    const QRect field = box.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, &box);
    return trial - field.width();
}

void GQUISpinBoxWidth::SetLeastWidth(QAbstractSpinBox& box, int leastWidth)
{
    QSizePolicy policy = box.sizePolicy();
    policy.setHorizontalPolicy(leastWidth > 0 ? QSizePolicy::Fixed : QSizePolicy::Minimum);
    box.setSizePolicy(policy);
    box.updateGeometry();
}

QSize GQUISpinBoxWidth::Fitted(const QSize& hint, int leastWidth, const QAbstractSpinBox& box,
                               const QStringList& texts)
{
    if (leastWidth <= 0)
        return hint;
    return QSize(std::max(leastWidth, ForTexts(box, texts)), hint.height());
}

bool GQUISpinBoxWidth::ChangesWidth(const QEvent& event)
{
    return event.type() == QEvent::FontChange || event.type() == QEvent::StyleChange;
}
