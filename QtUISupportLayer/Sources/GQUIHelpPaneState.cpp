#include "GQUIHelpPaneState.h"

#include "GQStringSupport.h"

void GQUIHelpPaneState::ShowText(const GString& text) const
{
    if (mPane)
        mPane->setText(GQStringSupport::ToQString(text));
}

void GQUIHelpPaneState::Push(const GString& text, QWidget* widget)
{
    mTimer.Restart();
    mTexts.Append(text);
    mWidgets.Append(widget);
}

bool GQUIHelpPaneState::Pop()
{
    if (!IsEmpty()) {
        mTexts.RemoveAt(mTexts.GetCount() - 1);
        mWidgets.RemoveAt(mWidgets.GetCount() - 1);
    }
    if (IsEmpty()) {
        mTimer.Stop();
        return false;
    }
    mTimer.Restart();
    return true;
}
