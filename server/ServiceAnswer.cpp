#include "ServiceAnswer.h"

#include <nlohmann/json.hpp>

namespace GmServer {

ServiceAnswer ServiceAnswer::Rejection(ReturnCode code, std::string_view message) {
    // A field name from the client may be any bytes; replace what is not UTF-8.
    nlohmann::ordered_json body;
    body["ServerReturnCode"] = static_cast<int>(code);
    body["Error"] = message;
    return {HttpStatusOf(code),
            body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), code,
            std::string(message)};
}

}  // namespace GmServer
