#pragma once
#include <QChar>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

class GQUIDotProgressor;

// One stage of a GQUIDotProgressor: a dot with its caption below. A coloured
// dot carries a symbol and takes its brush from the state (0 pending grey,
// 1 current and blinking between green and grey, 2 orange, 3 failed red,
// 4 done dark green); in image mode the state picks the image of the same
// index instead, and state 1 alternates between images 1 and 0.
//
// A state that has no colour or image is ignored and the item keeps the one
// it has: painting would otherwise read past the list.
class GQUIDotProgressItem : public QWidget {
    Q_OBJECT

public:
    // Colour mode.
    GQUIDotProgressItem(const QChar& symbol, const QString& caption, QWidget* parent);
    // Image mode: no symbol and no colours.
    GQUIDotProgressItem(const QList<QImage>& images, const QString& caption, QWidget* parent);

    // Entering state 1 starts the 500 ms blink; any other call stops it, also
    // state 1 given again, which leaves the dot in its present phase.
    void SetState(int state);
    // The first argument is the height; each side is at least 32.
    void SetDotSize(int height, int width);
    // Hidden captions move into the tool tip.
    void SetShowCaption(bool show);
    QString GetCaption() const;

    // The dot, widened to the caption and heightened by a line while the
    // caption shows, with the margins and 4 more in height.
    QSize sizeHint() const override;

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The progressor decides how a stage is left from the state it is in.
    friend class GQUIDotProgressor;

    bool HasLook(int state) const;
    int LookIndex() const;
    void PaintDot(QPainter& painter, int cx, int cy, int index) const;
    void PaintSymbol(QPainter& painter, int cx, int cy) const;

    QChar mSymbol;
    QString mCaption;
    int mState;
    QList<QColor> mColors;
    QList<QImage> mImages;
    QSize mDotSize;
    int mBlinkTimerId;
    bool mBlinkPhase;
    bool mShowCaption;
};
