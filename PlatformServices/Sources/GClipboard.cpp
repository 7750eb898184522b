#include "GClipboard.h"

GClipboard* GClipboard::sInstance = nullptr;

GClipboard* GClipboard::GetInstance()
{
    return sInstance;
}

void GClipboard::SetInstance(GClipboard* clipboard)
{
    if (clipboard == sInstance)
        return;
    delete sInstance;
    sInstance = clipboard;
}
