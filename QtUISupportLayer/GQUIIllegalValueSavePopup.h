#pragma once
#include <QObject>

#include "GIntegerTypes.h"
#include "GString.h"
#include "GTable.h"

class QComboBox;

// Drives a combo box that offers legal values and can, besides them, keep
// showing a value that is not among them (one read from settings, say) as a
// separate first entry, followed by a separator when there are legal items.
//
// Without the illegal entry combo index i is legal item i; with it, legal
// item i sits at index i + 2. An empty legal text stands for a separator.
// Filling the combo box never emits its change signals.
//
// The object has no parent; its creator deletes it. The combo box is not
// owned.
class GQUIIllegalValueSavePopup : public QObject {
    Q_OBJECT

public:
    explicit GQUIIllegalValueSavePopup(QComboBox* comboBox);

    // The legal index selected; -1 while the illegal entry is, or when no
    // legal item is.
    int32_t GetSelectedIndex();
    // While the illegal entry is shown the combo box is filled again: the new
    // text replaces the old one, or the entry goes when the user has picked a
    // legal item meanwhile.
    void SetIllegalValueText(const GString& text);
    void AddItem(const GString& item);
    void AddItems(const GTable<GString>& items);
    void RemoveAllItems();

public slots:
    // Fills the combo box with the legal index selected; -1 selects the
    // illegal entry.
    void SetSelectedIndex(Int32 inIndex);

private:
    void Fill(int32_t selection);

    QComboBox* mComboBox;
    GTable<GString> mItems;
    GString mIllegalValueText;
    bool mHasIllegalEntry;
};
