#pragma once
#include <QMenu>

// The options menu of a search widget: releasing the mouse with only Ctrl
// held toggles the entry under it and keeps the menu open, so that several
// options can be set in one go.
class SearchWidgetMenu : public QMenu {
public:
    explicit SearchWidgetMenu(QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
