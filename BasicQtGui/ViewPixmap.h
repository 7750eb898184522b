#pragma once
#include "ViewWidgetBase.h"

class QPixmap;

// A picture item: the pixmap (owned) is drawn fitted into the item and
// centred, optionally with a thin frame around its outermost pixels.
class ViewPixmap : public ViewWidgetBase {
public:
    explicit ViewPixmap(QWidget* host);
    // Takes the pixmap over.
    ViewPixmap(QPixmap* pixmap, QWidget* host);
    ~ViewPixmap() override;
    ViewPixmap(const ViewPixmap&) = delete;
    ViewPixmap& operator=(const ViewPixmap&) = delete;

    void paint(QPainter* painter) override;
    // True while a pixmap is set.
    bool contentFlag() const override;
    // Both keep a copy of the pixmap in place of the old one.
    virtual void setPixmap(const QPixmap& newPixmap);
    virtual void replacePixmap(const QPixmap& newPixmap);
    void setFramed(bool frame);

    QPixmap* pixmap = nullptr;
    bool framed = false;
};
