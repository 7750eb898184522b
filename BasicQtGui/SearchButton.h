#pragma once
#include <QAbstractButton>
#include <QMenu>
#include <QPointer>

// The magnifier at the left of a search widget; a press pops up its menu
// under the search widget.
class SearchButton : public QAbstractButton {
public:
    explicit SearchButton(QWidget* parent = nullptr);

    // Not owned; guarded, since the owner may replace and delete it.
    QPointer<QMenu> menu;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
