#pragma once

class QComboBox;

// Tells a combo box's popup list that all its items have one size, which
// spares measuring each; a popup view that is not a QListView is left alone.
void GQUISetUniformPopupItemSizes(QComboBox* comboBox);
