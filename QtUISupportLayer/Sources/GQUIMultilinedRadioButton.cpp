#include "GQUIMultilinedRadioButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

#include "GQUIMultilinedButtonParts.h"

GQUIMultilinedRadioButton::GQUIMultilinedRadioButton(int labelWidth, const QString& text,
                                                     QWidget* parent)
    : QWidget(parent), mRadioButton(new QRadioButton(this)), mLabel(new QLabel(text, this))
{
    mLabel->setWordWrap(true);
    mLabel->setFixedWidth(labelWidth);
    FitLabelHeight();
    GQUIMultilinedButtonParts::LayOut(this, mRadioButton, mLabel);
    connect(mRadioButton, &QRadioButton::toggled, this, &GQUIMultilinedRadioButton::toggled);
}

void GQUIMultilinedRadioButton::SetText(const QString& text)
{
    mLabel->setText(text);
    FitLabelHeight();
}

void GQUIMultilinedRadioButton::SetChecked(bool checked)
{
    mRadioButton->setChecked(checked);
}

void GQUIMultilinedRadioButton::FitLabelHeight()
{
    mLabel->setFixedHeight(mLabel->heightForWidth(mLabel->width()));
}

void GQUIMultilinedRadioButton::mousePressEvent(QMouseEvent* event)
{
    if (!GQUIMultilinedButtonParts::PressActsOnButton(this, mRadioButton, mLabel, event)) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    mRadioButton->setChecked(!mRadioButton->isChecked());
}
