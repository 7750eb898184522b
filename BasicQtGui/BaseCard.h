#pragma once
#include <QObject>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

#include "Anchor.h"

class ItemSlot;
class QPainter;
class QWidget;
class ViewWidgetBase;

// A card drawn without child widgets: it owns light items, places them with
// edge anchors inside the rectangle its host widget gives it, hides those
// that do not fit and paints them with the host's painter. Cards of one
// structure can copy the placement of an already laid-out pattern card
// instead of evaluating their anchors.
//
// Operations that take an item do nothing for a null item or one that is not
// this card's; so do those whose required other item is missing.
class BaseCard : public QObject {
    Q_OBJECT
public:
    enum Edge { LeftEdge = 0, RightEdge = 1, TopEdge = 2, BottomEdge = 3 };
    enum ItemType { PixmapItem = 0, ButtonItem = 1, ProgressBarItem = 2, TextColumnItem = 3,
                    TextStringItem = 4 };

    BaseCard();
    ~BaseCard() override;

    // Sets the geometry for `rect` (through `pattern` when given), then
    // paints every item in order.
    virtual void paint(QPainter* painter, const QRect& rect, BaseCard* pattern);
    // Without a pattern: moves the frame to `rect` (the frame values lag one
    // call behind) and lays out every item. With one: copies its placement
    // shifted to `rect`; false, changing nothing, when it is not compatible.
    virtual bool layout(const QRect& rect, BaseCard* pattern);
    // Both cards hold the same number of items.
    virtual bool isCompatible(BaseCard* other);
    // The item factory: one of ItemType, drawn on `host`; null for any other
    // type. The item starts hidden.
    virtual ViewWidgetBase* addItem(int type, QWidget* host);
    // Sets anchors, sizes and texts for the rectangle.
    virtual void arrangeItems(const QRect& rect) = 0;
    virtual void setItemWanted(ViewWidgetBase* item, bool wanted);
    // The edge the item must not pass: the other item's near edge.
    virtual void setHorizontalLimit(ViewWidgetBase* item, ViewWidgetBase* other);
    virtual void setVerticalLimit(ViewWidgetBase* item, ViewWidgetBase* other);
    virtual void showWhileVisible(ViewWidgetBase* item, ViewWidgetBase* other);
    virtual void showWhileHidden(ViewWidgetBase* item, ViewWidgetBase* other);
    // Fixes one edge (an Edge) at `offset` from the other item's facing edge,
    // or from the card's own edge when `other` is null. Distances within ±1
    // are fractions of the card's width or height. Right and bottom edges
    // measure inward, so the item lies before them.
    virtual void setAnchor(ViewWidgetBase* item, int edge, float offset, ViewWidgetBase* other);
    virtual void hideWhenShown(ViewWidgetBase* item, ViewWidgetBase* other);
    virtual void setForceVisible(ViewWidgetBase* item, bool force);
    // The item spans the card's height less 3 pixels above and below.
    virtual void setFillHeight(ViewWidgetBase* item);
    // The item's width reaches to the other item (or the card's far edge).
    virtual void setWidthFrom(ViewWidgetBase* item, ViewWidgetBase* other);
    virtual QRect geometry() const;
    // Stores the rectangle and lays out: through the pattern when given,
    // else arranging the items and laying them out twice more.
    virtual bool setGeometry(const QRect& rect, BaseCard* pattern);
    virtual void beginPaint(int fontHeight);
    virtual bool extensionHook(uint32_t value);
    virtual QString text() const;

    int itemCount() const { return int(items.size()); }
    // The slot of one of this card's items, else null.
    ItemSlot* slotOf(ViewWidgetBase* item) const;

protected:
    Anchor frameAnchors[4];
    QRect cardRect;
    std::vector<ItemSlot*> items;
    QString cardText;

private:
    bool layoutFromPattern(const QRect& rect, BaseCard* pattern);
    void layoutFresh(const QRect& rect);
};
