#include "GUserMessageHandler.h"

#include "GMutexLocker.h"
#include "GUserMessage.h"

GUserMessageHandler* GUserMessageHandler::sInstance = nullptr;

void GUserMessageHandler::ErrorMessageObject::Execute()
{
    GUserMessage::GetInstance().ShowErrorMessage(mTitle, mText);
}

GUserMessageHandler::GUserMessageHandler() : mListening(false) {}

GUserMessageHandler::~GUserMessageHandler()
{
    GMutexLocker locker(mLock);
    for (int32_t i = mQueue.GetCount() - 1; i >= 0; --i)
        delete mQueue[i];
    mQueue.RemoveAll();
}

void GUserMessageHandler::Initialize()
{
    if (!sInstance)
        sInstance = new GUserMessageHandler;
}

void GUserMessageHandler::Finalize()
{
    delete sInstance;
    sInstance = nullptr;
}

void GUserMessageHandler::RegisterMessage(GAutoPtr<GCommand> command)
{
    bool subscribe = false;
    {
        GMutexLocker locker(mLock);
        mQueue.Append(command.Get());
        command.Release();
        // The first command since the last pass emptied the queue makes the
        // handler listen. Subscribing takes the signal's lock, which a
        // running pass holds while it waits for ours: it happens outside.
        subscribe = !mListening;
        mListening = true;
    }
    if (!subscribe)
        return;
    try {
        Subscribe(cIdleSignal);
    } catch (...) {
        // The command stays queued; the next one queued tries again.
        GMutexLocker locker(mLock);
        mListening = false;
        throw;
    }
}

void GUserMessageHandler::RegisterErrorMessage(const GString& title, const GString& text)
{
    RegisterMessage(GAutoPtr<GCommand>(new ErrorMessageObject(title, text)));
}

void GUserMessageHandler::Receive(int32_t id, const GEmptyMessage&)
{
    if (id != cIdleSignal)
        return;
    for (;;) {
        GAutoPtr<GCommand> command;
        {
            GMutexLocker locker(mLock);
            if (mQueue.GetCount() == 0) {
                // This thread holds the signal's lock already: unsubscribing
                // under ours keeps a queueing thread from subscribing first.
                mListening = false;
                UnSubscribe(cIdleSignal);
                return;
            }
            command = GAutoPtr<GCommand>(mQueue[0]);
            mQueue.RemoveAt(0);
        }
        command->Execute();
    }
}
