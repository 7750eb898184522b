#include "GQUISetUniformPopupItemSizes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListView>

void GQUISetUniformPopupItemSizes(QComboBox* comboBox)
{
    QAbstractItemView* view = comboBox->view();
    if (view && view->inherits("QListView"))
        static_cast<QListView*>(view)->setUniformItemSizes(true);
}
