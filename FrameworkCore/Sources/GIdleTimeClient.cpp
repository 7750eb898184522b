#include "GIdleTimeClient.h"

#include "GIdleTimeManager.h"

GIdleTimeClient::~GIdleTimeClient()
{
    Stop();
}

void GIdleTimeClient::Start()
{
    if (GIdleTimeManager* manager = GIdleTimeManager::GetInstance())
        manager->RegisterClient(this);
}

void GIdleTimeClient::Stop()
{
    if (GIdleTimeManager* manager = GIdleTimeManager::GetInstance())
        manager->UnRegisterClient(this);
}
