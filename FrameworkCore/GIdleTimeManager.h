#pragma once
#include <cstdint>

#include "GBasicSignals.h"
#include "GEmptyMessage.h"
#include "GReceiver.h"
#include "GTable.h"
#include "GTimer.h"

class GIdleTimeClient;

// Serves the registered idle-time clients round robin on the repeater signal
// (101): at most one run every quarter second, each run serving clients until
// a twentieth of a second has passed (at least one client per run). It listens
// to 101 only while it has clients. Clients are not owned.
//
// The one instance lives between Initialize and Finalize (the core layer's
// start and shut-down) and is used on the thread that delivers signal 101.
class GIdleTimeManager : public GReceiver<GEmptyMessage> {
public:
    enum : int32_t { cRepeaterSignal = GBasicSignals::cRepeaterSignal };
    static constexpr double cMinSecondsBetweenRuns = 0.25;
    static constexpr double cSecondsPerRun = 0.05;

    static void Initialize();
    static void Finalize();
    // Null outside Initialize and Finalize.
    static GIdleTimeManager* GetInstance();
    // The clock of managers made from now on (null: the performance counter),
    // so that tests move time by hand.
    static void SetClock(GTimer::Clock clock);

    // Registering twice does nothing.
    void RegisterClient(GIdleTimeClient* client);
    // Updates the subscription also when the client was not registered.
    void UnRegisterClient(GIdleTimeClient* client);
    bool NeedsNextRun() const { return mClients.GetCount() > 0; }

private:
    GIdleTimeManager();
    ~GIdleTimeManager() override = default;

    void Receive(int32_t id, const GEmptyMessage& message) override;
    // The client after the one served last, or null without clients.
    GIdleTimeClient* ScheduleIdleTimeClient();
    // Serves the next client once; whether any client is left.
    bool Execute();
    void UpdateRepeaterSubscription();

    GTimer mTimer;       // time since the last run
    int32_t mCursor;     // index of the client served last
    GTable<GIdleTimeClient*> mClients;

    static GIdleTimeManager* sInstance;
    static GTimer::Clock sClock;
};
