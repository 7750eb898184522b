/*
 * A menu in which a release with Ctrl alone toggles the active action and emits triggered without
 * closing the menu. All other releases behave as in QMenu.
 */
#include "SearchWidgetMenu.h"

#include <QAction>
#include <QMouseEvent>

SearchWidgetMenu::SearchWidgetMenu(QWidget* parent) : QMenu(parent) {}

void SearchWidgetMenu::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->modifiers() != Qt::ControlModifier) {
        QMenu::mouseReleaseEvent(event);
        return;
    }
    if (QAction* action = activeAction()) {
        action->toggle();
        emit triggered(action);
    }
}
