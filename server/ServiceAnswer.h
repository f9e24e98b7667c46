#pragma once

#include <string>
#include <string_view>

#include "ReturnCode.h"

namespace GmServer {

// One HTTP answer: status and JSON body, with the code and error text kept
// apart for the log.
struct ServiceAnswer {
    int httpStatus = 200;
    std::string body;
    ReturnCode code = ReturnCode::Ok;
    std::string error;
    // The database failed (rather than the request or our code).
    bool storeFailed = false;

    // {"ServerReturnCode": <code>, "Error": "<message>"} with the code's HTTP status.
    static ServiceAnswer Rejection(ReturnCode code, std::string_view message);
};

}  // namespace GmServer
