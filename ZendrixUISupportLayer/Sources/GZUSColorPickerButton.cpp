/*
 * Builds a compact colour chooser from two tool buttons in a fixed-size row. The left button opens
 * QColorDialog; the arrow pops up a menu of nine swatch actions, each carrying its colour in its
 * data, plus a "Choose.." action that opens the same dialog. Every choice by the user sets mColor,
 * repaints the icon and emits ColorSelectionChanged. SetColor repaints but emits nothing. The icon
 * is made by painting a bar in the colour into the kept letter pixmap, which is changed in place
 * on each call.
 */
#include "GZUSColorPickerButton.h"

#include <QAction>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

GZUSColorPickerButton::GZUSColorPickerButton(QWidget* parent)
    : QWidget(parent)
    , mLetterPixmap(QStringLiteral(":/ZUSIcons/Images/ColorButtonLetter.png"))
    , mColor(Qt::black)
{
    mColorButton = new QToolButton(this);
    connect(mColorButton, SIGNAL(clicked(bool)), this, SLOT(DoShowColorDialog()));

    // The menu has no parent: the widget deletes it.
    mMenu = new QMenu();
    AddColorAction(Qt::black, tr("Black"));
    AddColorAction(Qt::darkRed, tr("Dark Red"));
    AddColorAction(Qt::darkGreen, tr("Dark Green"));
    AddColorAction(Qt::darkBlue, tr("Dark Blue"));
    AddColorAction(Qt::red, tr("Red"));
    AddColorAction(Qt::blue, tr("Blue"));
    AddColorAction(Qt::yellow, tr("Yellow"));
    AddColorAction(Qt::gray, tr("Gray"));
    AddColorAction(Qt::white, tr("White"));
    mMenu->addSeparator();
    QAction* choose = mMenu->addAction(tr("Choose.."));
    connect(choose, SIGNAL(triggered()), this, SLOT(DoShowColorDialog()));

    mArrowButton = new QToolButton(this);
    QIcon arrow;
    arrow.addFile(QStringLiteral(":/ZUSIcons/Images/ColorButtonArrow.png"), QSize(), QIcon::Active, QIcon::On);
    mArrowButton->setIcon(arrow);
    mArrowButton->setMenu(mMenu);
    mArrowButton->setPopupMode(QToolButton::InstantPopup);
    // The arrow part is a fixed 13 pixels wide; InstantPopup opens the menu on any press of it.
    mArrowButton->setFixedWidth(13);

    auto* layout = new QHBoxLayout(this);
    // With SetFixedSize the widget's size follows the two buttons' size hints and cannot be
    // resized by its parent.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mColorButton);
    layout->addWidget(mArrowButton);

    // Paints the initial black bar before the widget is first shown.
    UpdateColorIcon();
}

GZUSColorPickerButton::~GZUSColorPickerButton()
{
    // QToolButton::setMenu does not take ownership, and the menu has no parent, so this is where
    // it is freed; its actions go with it.
    delete mMenu;
}

QColor GZUSColorPickerButton::GetColor()
{
    return mColor;
}

void GZUSColorPickerButton::SetColor(const QColor& color)
{
    mColor = color;
    UpdateColorIcon();
}

void GZUSColorPickerButton::OnColorActionTriggered()
{
    // Without a QAction sender, as with a direct call, nothing changes and nothing is emitted.
    if (auto* action = qobject_cast<QAction*>(sender())) {
        mColor = action->data().value<QColor>();
        UpdateColorIcon();
        emit ColorSelectionChanged();
    }
}

void GZUSColorPickerButton::DoShowColorDialog()
{
    const QColor chosen = QColorDialog::getColor(mColor, this);
    // QColorDialog gives an invalid colour on cancel; the colour then stays as it was and no
    // signal is sent.
    if (!chosen.isValid())
        return;
    mColor = chosen;
    UpdateColorIcon();
    emit ColorSelectionChanged();
}

void GZUSColorPickerButton::AddColorAction(QColor color, QString name)
{
    QPixmap swatch(20, 20);
    // A 20 by 20 swatch filled with the colour and outlined in light grey, so that white stays
    // visible on a light menu.
    swatch.fill(color);
    {
        QPainter painter(&swatch);
        painter.setPen(Qt::lightGray);
        painter.drawRect(QRect(QPoint(0, 0), QPoint(18, 18)));
    }
    // The name is shown after a leading space; the action's data holds the colour that
    // OnColorActionTriggered reads back.
    auto* action = new QAction(QIcon(swatch), QStringLiteral(" ") + name, mMenu);
    action->setData(color);
    mMenu->addAction(action);
    connect(action, SIGNAL(triggered()), this, SLOT(OnColorActionTriggered()));
}

void GZUSColorPickerButton::UpdateColorIcon()
{
    const int w = mLetterPixmap.width();
    const int h = mLetterPixmap.height();
    // The bar begins at 80 percent of the letter's height, for example at row 16 of a 20-pixel
    // pixmap.
    const int top = int(h * 0.8);
    const int height = int(h * (1 - 0.8));
    {
        // Painting goes into the kept pixmap itself, so each call covers the previous bar while
        // the letter above it stays untouched.
        QPainter painter(&mLetterPixmap);
        painter.setPen(mColor);
        painter.setBrush(mColor);
        // Filled and outlined: every pixel from (0, top) to (w - 1, top + height - 1).
        painter.drawRect(QRect(QPoint(0, top), QPoint(w - 1, top + height - 1)).adjusted(0, 0, -1, -1));
    }
    // Stretched to the button's icon size without keeping the aspect ratio, so the letter fills
    // the whole icon area.
    const QPixmap scaled = mLetterPixmap.scaled(mColorButton->iconSize(), Qt::IgnoreAspectRatio,
                                                Qt::FastTransformation);
    mColorButton->setIcon(QIcon(scaled));
}
