#pragma once
#include <QObject>

class QEvent;

// Installed as an event filter on the application, outlines every layout
// (red), grid cell (dotted red) and visible widget (blue) of a widget as it
// is painted. The guides are painted before the widget paints itself, so
// they show only where the widget leaves its area unpainted. Events are never
// consumed.
class GBQLayoutDebugger : public QObject {
    Q_OBJECT
public:
    explicit GBQLayoutDebugger(QObject* parent = nullptr);

    bool eventFilter(QObject* object, QEvent* event) override;
};
