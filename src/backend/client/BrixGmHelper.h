#pragma once

#include <string_view>

#include "engine/json/Json.h"
#include "foundation/log/BrixLog.h"

namespace BrixelGM {

class BrixGmHelper {
public:
    static BrixelLog::BrixLog Log;

    // The response rule every endpoint shares: true when the body is a JSON object
    // whose "ServerReturnCode" reads as the integer 0. `result` receives the parsed
    // object (null when the body is not an object).
    static bool GetServerResult(std::string_view response, Engine::Json& result);
};

}  // namespace BrixelGM
