#pragma once
#include <QString>
#include <QStringList>

class QAbstractSpinBox;
class QEvent;
class QFontMetrics;
class QSize;

// How wide a spin box must be for texts to show whole in its edit field, in
// its current font and style. Every digit counts as the font's widest, so
// that any number of the same shape fits as well.
class GQUISpinBoxWidth {
public:
    GQUISpinBoxWidth() = delete;

    // The spin box's width for the widest of the texts.
    static int ForTexts(const QAbstractSpinBox& box, const QStringList& texts);
    // The text with each digit replaced by the font's widest digit.
    static QString WithWidestDigits(const QString& text, const QFontMetrics& metrics);

    // For a spin box sized by a least width (0: by its base): fixes its
    // horizontal policy, so that it keeps its hint, or gives it back.
    static void SetLeastWidth(QAbstractSpinBox& box, int leastWidth);
    // The hint with the least width, or the texts' width when that is more.
    static QSize Fitted(const QSize& hint, int leastWidth, const QAbstractSpinBox& box, const QStringList& texts);
    // A change after which the width must be worked out again.
    static bool ChangesWidth(const QEvent& event);

private:
    // What the frame and the buttons take beside the edit field.
    static int Overhead(const QAbstractSpinBox& box, int height);
};
