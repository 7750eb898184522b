#include "GQUIIllegalValueSavePopup.h"

#include <QComboBox>
#include <QMetaType>
#include <QVariant>

#include "GBQCSignalBlocker.h"
#include "GQStringSupport.h"
#include "GQUISetUniformPopupItemSizes.h"

namespace {

// Qt 5 connects by signature only between types it knows by name: without
// this, currentIndexChanged(int) cannot reach SetSelectedIndex(Int32).
void RegisterInt32()
{
    static const int cRegistered = qRegisterMetaType<Int32>("Int32");
    (void)cRegistered;
}

const int cLegalOffset = 2;

}  // namespace

GQUIIllegalValueSavePopup::GQUIIllegalValueSavePopup(QComboBox* comboBox)
    : QObject(nullptr)
    , mComboBox(comboBox)
    , mIllegalValueText(" ")
    , mHasIllegalEntry(false)
{
    RegisterInt32();
    GQUISetUniformPopupItemSizes(mComboBox);
    Fill(-1);
}

int32_t GQUIIllegalValueSavePopup::GetSelectedIndex()
{
    int32_t index = mComboBox->currentIndex();
    if (mHasIllegalEntry)
        index -= cLegalOffset;
    return index >= 0 && index < mItems.GetCount() ? index : -1;
}

void GQUIIllegalValueSavePopup::SetIllegalValueText(const GString& text)
{
    mIllegalValueText = text;
    if (mHasIllegalEntry)
        Fill(GetSelectedIndex());
}

void GQUIIllegalValueSavePopup::AddItem(const GString& item)
{
    mItems.Append(item);
    Fill(GetSelectedIndex());
}

void GQUIIllegalValueSavePopup::AddItems(const GTable<GString>& items)
{
    for (int32_t i = 0; i < items.GetCount(); ++i)
        mItems.Append(items[i]);
    Fill(GetSelectedIndex());
}

void GQUIIllegalValueSavePopup::RemoveAllItems()
{
    mItems.RemoveAll();
    Fill(-1);
}

void GQUIIllegalValueSavePopup::SetSelectedIndex(Int32 inIndex)
{
    Fill(inIndex);
}

void GQUIIllegalValueSavePopup::Fill(int32_t selection)
{
    const GBQCSignalBlocker blocker(mComboBox);
    mComboBox->clear();
    mHasIllegalEntry = selection == -1;
    if (mHasIllegalEntry) {
        mComboBox->addItem(GQStringSupport::ToQString(mIllegalValueText), QVariant());
        if (mItems.GetCount() > 0)
            mComboBox->insertSeparator(1);
    }
    for (int32_t i = 0; i < mItems.GetCount(); ++i) {
        if (mItems[i].IsEmpty())
            mComboBox->insertSeparator(mComboBox->count());
        else
            mComboBox->addItem(GQStringSupport::ToQString(mItems[i]), QVariant());
    }
    mComboBox->setCurrentIndex(mHasIllegalEntry ? 0 : selection);
}
