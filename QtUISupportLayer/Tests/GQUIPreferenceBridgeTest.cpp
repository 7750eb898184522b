#include <gtest/gtest.h>

#include <vector>

#include "GObserver.h"
#include "GQUIPreferenceBridge.h"

namespace {

// Notes the four flags at every notification.
class FlagWatcher : public GObserver {
public:
    using GObserver::Update;
    void Update(GSubject* subject) override
    {
        auto* bridge = static_cast<GQUIPreferenceBridge*>(subject);
        seen.push_back({bridge->GetRGBPercent(), bridge->GetSecondFlag(), bridge->GetThirdFlag(),
                        bridge->GetSizeLock()});
    }
    std::vector<std::vector<bool>> seen;
};

TEST(GQUIPreferenceBridge, OneInstanceWithEveryFlagTrueAtFirst)
{
    GQUIPreferenceBridge* bridge = GQUIPreferenceBridge::GetInstance();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(GQUIPreferenceBridge::GetInstance(), bridge);
    EXPECT_TRUE(bridge->GetRGBPercent());
    EXPECT_TRUE(bridge->GetSecondFlag());
    EXPECT_TRUE(bridge->GetThirdFlag());
    EXPECT_TRUE(bridge->GetSizeLock());
}

TEST(GQUIPreferenceBridge, EverySetterCallNotifiesChangedOrNot)
{
    FlagWatcher watcher;
    GQUIPreferenceBridge::GetInstance()->Attach(&watcher, 0);
    GQUIPreferenceBridge::SetRGBPercent(true);  // unchanged
    GQUIPreferenceBridge::SetRGBPercent(false);
    GQUIPreferenceBridge::SetSecondFlag(false);
    GQUIPreferenceBridge::SetThirdFlag(false);
    GQUIPreferenceBridge::SetSizeLock(false);
    GQUIPreferenceBridge::SetSizeLock(false);  // unchanged
    GQUIPreferenceBridge::GetInstance()->SetThirdFlag(true);
    const std::vector<std::vector<bool>> expected = {
        {true, true, true, true},    {false, true, true, true},   {false, false, true, true},
        {false, false, false, true}, {false, false, false, false}, {false, false, false, false},
        {false, false, true, false},
    };
    EXPECT_EQ(watcher.seen, expected);
    GQUIPreferenceBridge::GetInstance()->Detach(&watcher);
    GQUIPreferenceBridge::SetRGBPercent(true);
    EXPECT_EQ(watcher.seen.size(), expected.size());
}

}  // namespace
