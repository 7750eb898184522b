#pragma once
#include <QObject>
#include <QSize>

class QMouseEvent;
class QPainter;
class QStringList;
class QWidget;

// A light item of a card: not a widget, only a rectangle in the host widget's
// coordinates that paints itself with the host's painter. The card binds its
// layout anchors to the geometry fields, so they are plain public data.
class ViewWidgetBase : public QObject {
    Q_OBJECT
public:
    explicit ViewWidgetBase(QWidget* host);

    // 0 plain; 1 keep the aspect ratio when the layout changes one
    // dimension; 2 size text items to their text.
    virtual void setSizeMode(int mode);
    virtual void setSize(float newWidth, float newHeight);
    virtual void setWidth(float newWidth);
    virtual void setHeight(float newHeight);
    // Truncated toward zero.
    virtual QSize size() const;
    virtual void setPos(float newX, float newY);
    // Takes the other item's position moved by (dx, dy) and, unless this is
    // the second column of a linked pair, its size. False for no other item.
    virtual bool alignTo(ViewWidgetBase* other, int dx, int dy);
    virtual void setVisible(bool show);
    virtual bool isVisible() const;
    virtual void paint(QPainter* painter) = 0;
    virtual bool setHighlightWords(QStringList* words);
    virtual void linkTo(ViewWidgetBase* other);
    // Follows the mouse: true when the item's hovered state changed.
    virtual bool updateHover(QMouseEvent* event);
    virtual bool contentFlag() const;
    virtual bool isEnabled() const;

    int sizeMode = 0;
    bool visible = true;
    bool enabled = true;
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    int itemIndex = -1;
    bool hovered = false;
    bool pressedInside = false;
    bool pressed = false;
    bool slaveColumn = false;
    QWidget* host;

protected:
    // Strictly inside: a point on the border belongs to no item.
    bool contains(float px, float py) const;
};
