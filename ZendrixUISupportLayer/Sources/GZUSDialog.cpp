/*
 * Base dialog that strips the context-help button from the title bar, whatever window flags it is
 * created with.
 */
#include "GZUSDialog.h"

GZUSDialog::GZUSDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}
