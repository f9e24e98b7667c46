#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace GmServer {

// One game as the games file describes it, ready to answer handshakes.
struct GameConfig {
    struct AbTest {
        std::int64_t id = 0;
        // Players are spread over the groups 1..groupCount.
        std::int64_t groupCount = 0;
    };
    using KeyDigest = std::array<unsigned char, 32>;

    std::int64_t gameId = 0;
    // Only a digest is kept, so the key itself is not held in memory and every
    // comparison runs over the same number of bytes whatever the key's length.
    KeyDigest secretKeyDigest{};
    // JSON object texts as the handshake answer carries them.
    std::string gameSettingsJson;
    std::string remoteSettingsJson;
    std::optional<std::int64_t> qualitySetting;
    std::optional<AbTest> abTest;

    static KeyDigest DigestOf(std::string_view secretKey);
    // Constant-time in the content of both keys.
    bool SecretKeyMatches(std::string_view secretKey) const;
};

}  // namespace GmServer
