/*
 * Hashes secret keys with SHA-256 and checks a given key by comparing digests.
 */
#include "GameConfig.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace GmServer {

GameConfig::KeyDigest GameConfig::DigestOf(std::string_view secretKey) {
    KeyDigest digest{};
    SHA256(reinterpret_cast<const unsigned char*>(secretKey.data()), secretKey.size(),
           digest.data());
    return digest;
}

bool GameConfig::SecretKeyMatches(std::string_view secretKey) const {
    const KeyDigest given = DigestOf(secretKey);
    // Unlike memcmp, CRYPTO_memcmp does not stop at the first differing byte.
    return CRYPTO_memcmp(given.data(), secretKeyDigest.data(), given.size()) == 0;
}

}  // namespace GmServer
