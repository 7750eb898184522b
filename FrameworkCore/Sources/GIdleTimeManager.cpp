#include "GIdleTimeManager.h"

#include "GIdleTimeClient.h"

GIdleTimeManager* GIdleTimeManager::sInstance = nullptr;
GTimer::Clock GIdleTimeManager::sClock = nullptr;

GIdleTimeManager::GIdleTimeManager() : mTimer(sClock), mCursor(0) {}

void GIdleTimeManager::Initialize()
{
    if (!sInstance)
        sInstance = new GIdleTimeManager;
}

void GIdleTimeManager::Finalize()
{
    delete sInstance;
    sInstance = nullptr;
}

GIdleTimeManager* GIdleTimeManager::GetInstance()
{
    return sInstance;
}

void GIdleTimeManager::SetClock(GTimer::Clock clock)
{
    sClock = clock;
}

void GIdleTimeManager::RegisterClient(GIdleTimeClient* client)
{
    if (mClients.Find(client) >= 0)
        return;
    mClients.Append(client);
    UpdateRepeaterSubscription();
}

void GIdleTimeManager::UnRegisterClient(GIdleTimeClient* client)
{
    const int32_t index = mClients.Find(client);
    if (index >= 0)
        mClients.RemoveAt(index);
    UpdateRepeaterSubscription();
}

GIdleTimeClient* GIdleTimeManager::ScheduleIdleTimeClient()
{
    const int32_t count = mClients.GetCount();
    if (count == 0)
        return nullptr;
    // Clients removed since the last serving may have left the cursor at or
    // past the end of the table: wrap then, never index past it.
    ++mCursor;
    if (mCursor >= count || mCursor < 0)
        mCursor = 0;
    return mClients[mCursor];
}

bool GIdleTimeManager::Execute()
{
    if (GIdleTimeClient* client = ScheduleIdleTimeClient()) {
        // The client may stop itself or others, or be gone after the call:
        // only its address is used afterwards.
        if (!client->ProcessIdleTime())
            UnRegisterClient(client);
    }
    return NeedsNextRun();
}

void GIdleTimeManager::Receive(int32_t id, const GEmptyMessage&)
{
    if (id != cRepeaterSignal)
        return;
    if (mTimer.GetElapsedSeconds() < cMinSecondsBetweenRuns)
        return;
    mTimer.Restart();
    bool clientsLeft = Execute();
    while (clientsLeft && mTimer.GetElapsedSeconds() < cSecondsPerRun)
        clientsLeft = Execute();
    UpdateRepeaterSubscription();
}

void GIdleTimeManager::UpdateRepeaterSubscription()
{
    const bool subscribed = IsSubscribed(cRepeaterSignal);
    if (NeedsNextRun() && !subscribed) {
        Subscribe(cRepeaterSignal);
        mTimer.Start();
    } else if (!NeedsNextRun() && subscribed) {
        mTimer.Stop();
        UnSubscribe(cRepeaterSignal);
    }
}
