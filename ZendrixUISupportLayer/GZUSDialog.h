#pragma once
#include <QDialog>

// The base of the product's dialogs: a QDialog that never shows the
// context-help button in its title bar, whatever flags it is given.
class GZUSDialog : public QDialog {
public:
    GZUSDialog(QWidget* parent, Qt::WindowFlags flags);
};
