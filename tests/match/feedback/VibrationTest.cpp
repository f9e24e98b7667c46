// Rumbles in whole fights of the real game: with the "Vibration" stat on, one for
// every blow the player takes and a long one for the knockout; with it off, none.
#include <gtest/gtest.h>

#include <vector>

#include "engine/haptics/Rumble.h"
#include "match/feedback/BlowFeedback.h"
#include "match/flow/GameFixture.h"
#include "player_state/game/PlayerData.h"

namespace MatchTests {
namespace {

using Game::Scripts::Behaviours::BlowFeedback;
using Game::Scripts::Behaviours::CharacterAnimator;
using Game::Scripts::Behaviours::HitImpacts;
using Game::Scripts::Models::PlayerData;

// Stands in for a controller's motors: counts what it is asked to do.
class CountingRumble final : public Engine::RumbleDevice {
public:
    struct Ask {
        float strength;
        int milliseconds;
    };
    void Rumble(float strength, int milliseconds) override {
        asks.push_back({strength, milliseconds});
    }
    std::vector<Ask> asks;
};

class VibrationTest : public GameFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartInTheFirstLevel());
        Engine::Rumble::Install(rumble);
        BlowFeedback::Attach();
        CharacterAnimator::BlowLanded.Add([this](const CharacterAnimator::Blow& blow) {
            const bool onPlayer = &blow.victim == Level()->Player()->GetCharacterAnimator();
            if (blow.weight == HitImpacts::Weight::Finishing) {
                ++knockouts;
            } else if (onPlayer) {
                ++hitsTaken;
            } else {
                ++hitsGiven;
            }
        });
    }

    // The rumbles a fight should have made, in the order they came.
    void ExpectRumbles(bool vibrationOn) {
        ASSERT_EQ(knockouts, 1) << GameErrors();
        if (!vibrationOn) {
            EXPECT_TRUE(rumble.asks.empty());
            return;
        }
        ASSERT_EQ(rumble.asks.size(), static_cast<size_t>(hitsTaken + knockouts));
        const CountingRumble::Ask& last = rumble.asks.back();
        EXPECT_EQ(last.strength, BlowFeedback::Knockout.strength);
        EXPECT_EQ(last.milliseconds, BlowFeedback::Knockout.milliseconds);
        for (size_t i = 0; i + 1 < rumble.asks.size(); ++i) {
            EXPECT_LT(rumble.asks[i].milliseconds, BlowFeedback::Knockout.milliseconds)
                << "a hit's rumble is short";
        }
    }

    CountingRumble rumble;
    int hitsTaken = 0;
    int hitsGiven = 0;
    int knockouts = 0;
};

TEST_P(VibrationTest, AWonFightRumblesForTheHitsTakenAndTheKnockout) {
    PlayerData::Instance().SetVibration(GetParam());
    PlayFight();
    ASSERT_EQ(results, std::vector<bool>{true}) << GameErrors();
    EXPECT_GT(hitsGiven, 0);
    ExpectRumbles(GetParam());
}

TEST_P(VibrationTest, ALostFightRumblesForThePlayersKnockout) {
    PlayerData::Instance().SetVibration(GetParam());
    // The bot's first move ends the player.
    Level()->Player()->Health = 1;
    PlayFight();
    ASSERT_EQ(results, std::vector<bool>{false}) << GameErrors();
    ExpectRumbles(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Stat, VibrationTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "On" : "Off";
                         });

}  // namespace
}  // namespace MatchTests
