#include <gtest/gtest.h>

#include "engine/core/StaticState.h"

namespace {

// Every test starts from a fresh process state.
class StaticStateReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { Engine::StaticState::ResetAll(); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new StaticStateReset);
    return RUN_ALL_TESTS();
}
