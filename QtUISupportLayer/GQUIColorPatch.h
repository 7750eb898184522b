#pragma once
#include <QColor>
#include <QFrame>
#include <QSize>

#include "GScreenColor.h"
#include "GString.h"

// A colour swatch: a frame filled with one colour (black while none is set).
// A double click runs the colour dialog over the host window; the change is
// announced, and every double click is announced once more whatever came of
// it.
class GQUIColorPatch : public QFrame {
    Q_OBJECT

public:
    // Without parent: a layout adopts it.
    GQUIColorPatch(const GString& dialogTitle, int minimumWidth, int minimumHeight);

    QSize sizeHint() const override { return mSizeHint; }
    QSize minimumSizeHint() const override { return mMinimumSizeHint; }

    void SetSizeHint(const QSize& size);
    // Black while no colour was set.
    GScreenColor GetColor() const;
    // Nothing happens for a colour equal to GetColor at the current tolerance.
    void SetColor(const GScreenColor& color);

signals:
    void ColorChanged();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor mColor;
    QSize mSizeHint{-1, -1};
    QSize mMinimumSizeHint;
    GString mDialogTitle;
};

// Runs Qt's colour dialog (not the platform's) over the host's parent widget,
// between the kit's modal hooks, starting at the colour given. The chosen
// colour, or the initial one when the dialog was cancelled.
GScreenColor GQUIPickColor(const GString& title, const GScreenColor& initial);
