// Every answer of the tracker (handshake, progress, live tuning, reporting) goes through
// the response rule first; hostile bytes must come out as a yes or a no.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "backend/client/BrixGmHelper.h"
#include "fuzz/FuzzQuiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::SilenceLog();
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    Engine::Json result;
    const bool success = BrixelGM::BrixGmHelper::GetServerResult(body, result);
    if (success && !BrixelGM::BrixGmHelper::ServerReturnCode(result)) {
        __builtin_trap();  // a success always names its code
    }
    (void)BrixelGM::BrixGmHelper::BodyExcerpt(body, 200);
    return 0;
}
