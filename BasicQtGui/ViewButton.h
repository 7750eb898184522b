#pragma once
#include <QList>
#include <QMap>
#include <QString>

#include "ViewWidgetBase.h"

class QPixmap;

// A button item: framed text (type 0), a rounded gradient button (1), a link
// (2) or a pixmap (3). The host widget forwards its mouse events to the
// slots; a click is a press and a release inside while enabled.
class ViewButton : public ViewWidgetBase {
    Q_OBJECT
public:
    enum Type { FramedText = 0, Rounded = 1, Link = 2, PixmapButton = 3 };

    explicit ViewButton(QWidget* host);
    // The pixmap is borrowed.
    ViewButton(QPixmap* pixmap, QWidget* host);
    ViewButton(const QString& text, QWidget* host);
    ~ViewButton() override;

    void paint(QPainter* painter) override;

    void setButtonType(int type);
    void setPixmap(QPixmap* pixmap);
    void setToolTipText(const QString& text);
    // A link takes the size of its text in the default font.
    void setText(const QString& text);

    int buttonType = FramedText;
    QString buttonText;
    QPixmap* buttonPixmap = nullptr;
    QString toolTipText;
    bool drawFrame = true;

signals:
    void redraw();
    void click();
    void toolTipStr(QString text);

public slots:
    void mousePress(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);
    void toolTip(int x, int y);

private:
    // The initial size and the place in the host's button list.
    void setUp();
    bool containsEvent(QMouseEvent* event) const;
    // A link over any enabled link of the host shows the pointing hand.
    void updateLinkCursor(QMouseEvent* event);
    void paintFramedText(QPainter* painter, const QRect& r, const QRect& r2);
    void paintRounded(QPainter* painter, const QRect& r, const QRect& r2);
    void paintLink(QPainter* painter, const QRect& r);
    void paintPixmap(QPainter* painter, const QRect& r);
};

// The buttons drawn on each host widget, so that a link can tell whether the
// mouse is over any link of its host. Shared by every button of the process
// without a lock: buttons live on the GUI thread. A host's entry stays
// (possibly empty) after its buttons are gone.
QMap<QWidget*, QList<ViewButton*>>& hostButtonRegistry();
