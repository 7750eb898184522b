#pragma once
#include <QWidget>

#include "GNonCopyable.h"

class QVBoxLayout;

// A container showing one exchangeable pane at a time, filling it.
class GQUIPaneHolder : public QWidget, private GNonCopyable {
public:
    // Starts with an empty pane of its own.
    explicit GQUIPaneHolder(QWidget* parent);

    // Hides the current pane and puts newPane in its place; the current one
    // is deleted only with deleteOld, else it stays alive, hidden, with this
    // holder as its parent. newPane is not shown: one hidden earlier stays
    // hidden until shown. Nothing happens when newPane is the current pane.
    void SetPane(QWidget* newPane, bool deleteOld);

private:
    QWidget* mPane;
    QVBoxLayout* mLayout;
};
