#pragma once
#include <QWizard>

class GString;

// A wizard set up as the kit's dialogs are: parented to the host's window
// unless given a parent, application-modal, without a context-help button,
// with a size grip and the kit's side picture (none when the artwork is
// missing). RunModal tells the host around the modal run.
class GQUIWizard : public QWizard {
    Q_OBJECT

public:
    GQUIWizard(const GString& title, QWidget* parent);

    // exec between the host's modal-begin and modal-end hooks, each given
    // the window's native handle; the dialog's result.
    virtual int RunModal();
};
