#pragma once
#include <cstdint>

#include "GAutoPtr.h"
#include "GBasicSignals.h"
#include "GCommand.h"
#include "GEmptyMessage.h"
#include "GMutexBase.h"
#include "GReceiver.h"
#include "GString.h"
#include "GTable.h"
#include "PWin32MutexImp.h"

class GBasicFrameworkCoreLayer;

// Defers user messages to idle time: code that must not open a dialog where
// it is (a callback, a long operation, another thread) queues a command, and
// the next idle signal (100) runs the queued commands, oldest first, on the
// thread that sends it.
//
// Any thread may queue. The queue is guarded by its own lock, which is taken
// inside the idle signal's lock while the queue runs and never held while a
// command runs or while the handler subscribes: a thread that queues never
// waits for the signal's lock with the queue's lock held. The handler listens
// to 100 from the first command queued until a pass finds the queue empty.
class GUserMessageHandler : public GReceiver<GEmptyMessage> {
public:
    enum : int32_t { cIdleSignal = GBasicSignals::cIdleSignal };

    // Shows one error message through the installed user-message service.
    class ErrorMessageObject : public GCommand {
    public:
        ErrorMessageObject(const GString& title, const GString& text) : mTitle(title), mText(text) {}
        void Execute() override;

    private:
        GString mTitle;
        GString mText;
    };

    // The instance; only between the core layer's start and shut-down.
    static GUserMessageHandler& GetInstance() { return *sInstance; }

    // Takes the command over and queues it.
    void RegisterMessage(GAutoPtr<GCommand> command);
    // Queues an error message with copies of both texts.
    void RegisterErrorMessage(const GString& title, const GString& text);

private:
    friend class GBasicFrameworkCoreLayer;
    friend class GUserMessageHandlerTestAccess;

    GUserMessageHandler();
    // Deletes the commands still queued, last first, without running them.
    ~GUserMessageHandler() override;

    static void Initialize();
    static void Finalize();

    // Runs the queue on the idle signal: commands queued meanwhile run in the
    // same pass. A command that throws is deleted and its exception passes to
    // the sender; the commands behind it wait for the next idle signal.
    void Receive(int32_t id, const GEmptyMessage& message) override;

    GMutexBase<PWin32MutexImp> mLock;
    GTable<GCommand*> mQueue;  // owned, oldest first
    // Whether the handler listens to 100 or a thread is about to make it
    // listen; read and changed under mLock.
    bool mListening;

    static GUserMessageHandler* sInstance;
};
