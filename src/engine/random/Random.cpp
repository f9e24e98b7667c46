/*
 * Draws come from one Mersenne Twister shared by the whole process and created when first needed.
 * Value and the integer Range take from it directly, and the float Range scales Value. Seed
 * replaces the generator, so the sequence restarts from that point.
 */
#include "engine/random/Random.h"

#include <limits>
#include <optional>
#include <random>

#include "engine/core/StaticState.h"

namespace Engine {

namespace {

std::optional<std::mt19937>& Generator() {
    static std::optional<std::mt19937> generator;
    return generator;
}

const bool kRandomReset = StaticState::RegisterReset([] { Generator().reset(); });

std::mt19937& Source() {
    auto& generator = Generator();
    if (!generator) {
        generator.emplace(std::random_device{}());
    }
    return *generator;
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty or reversed range uses up no draw, so later seeded results do not shift. The test
    // also keeps `maxExclusive - 1` from overflowing: Range(2, 5) draws from 2 to 4.
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
    return distribution(Source());
}

float Random::Range(float min, float max) {
    // With reversed ends the span is negative: from 5 to 1, a Value of 0.25 gives 5 - 4 * 0.25 =
    // 4.
    return min + (max - min) * Value();
}

float Random::Value() {
    // Dividing by the generator's largest output makes both 0 and 1 reachable.
    const double draw = static_cast<double>(Source()()) /
                        static_cast<double>(std::numeric_limits<std::mt19937::result_type>::max());
    return static_cast<float>(draw);
}

void Random::Seed(uint32_t seed) {
    Generator().emplace(seed);
}

}  // namespace Engine
