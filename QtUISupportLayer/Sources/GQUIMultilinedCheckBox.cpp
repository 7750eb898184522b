#include "GQUIMultilinedCheckBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>

#include "GQUIMultilinedButtonParts.h"

GQUIMultilinedCheckBox::GQUIMultilinedCheckBox(QWidget* parent)
    : QWidget(parent), mCheckBox(new QCheckBox(this)), mLabel(new QLabel(this))
{
    Build();
}

GQUIMultilinedCheckBox::GQUIMultilinedCheckBox(int labelWidth, const QString& text,
                                               QWidget* parent)
    : QWidget(parent), mCheckBox(new QCheckBox(this)), mLabel(new QLabel(text, this))
{
    mLabel->setFixedWidth(labelWidth);
    Build();
}

void GQUIMultilinedCheckBox::Build()
{
    mLabel->setWordWrap(true);
    GQUIMultilinedButtonParts::LayOut(this, mCheckBox, mLabel);
    connect(mCheckBox, &QCheckBox::stateChanged, this, &GQUIMultilinedCheckBox::stateChanged);
    connect(mCheckBox, &QCheckBox::toggled, this, &GQUIMultilinedCheckBox::toggled);
}

void GQUIMultilinedCheckBox::mousePressEvent(QMouseEvent* event)
{
    if (!GQUIMultilinedButtonParts::PressActsOnButton(this, mCheckBox, mLabel, event)) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    mCheckBox->click();
}
