/*
 * Quotes and escapes text so it can sit inside another JSON document.
 */
#include "backend/support/BackendFixture.h"

#include <nlohmann/json.hpp>

namespace BackendTestSupport {

std::string BackendFixture::AsJsonString(const std::string& text) {
    return nlohmann::json(text).dump();
}

}  // namespace BackendTestSupport
