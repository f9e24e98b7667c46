#pragma once

namespace GmServer {

// The "ServerReturnCode" values of every answer. The client keeps its data and
// tries again later on -1 only, so -1 is reserved for failures on this side
// that may heal (the database); a rejection of the request itself is positive,
// which the client takes as final.
enum class ReturnCode : int {
    RetryLater = -1,
    Ok = 0,
    BadRequest = 1,
    UnknownGame = 2,
    WrongSecretKey = 3,
    UnknownPlayer = 4,
    BodyTooLarge = 5,
    UnknownPath = 6,
    MethodNotAllowed = 7,
    UnsupportedContentType = 8,
    LengthRequired = 9,
    UnsupportedEncoding = 10,
    MalformedBody = 11,
    HeadersTooLarge = 12,
    RequestTimeout = 13,
};

constexpr int HttpStatusOf(ReturnCode code) {
    switch (code) {
        case ReturnCode::Ok:
            return 200;
        case ReturnCode::RetryLater:
            return 503;
        case ReturnCode::BadRequest:
        case ReturnCode::MalformedBody:
            return 400;
        case ReturnCode::UnknownGame:
        case ReturnCode::WrongSecretKey:
            return 403;
        case ReturnCode::UnknownPlayer:
        case ReturnCode::UnknownPath:
            return 404;
        case ReturnCode::BodyTooLarge:
            return 413;
        case ReturnCode::MethodNotAllowed:
            return 405;
        case ReturnCode::UnsupportedContentType:
        case ReturnCode::UnsupportedEncoding:
            return 415;
        case ReturnCode::LengthRequired:
            return 411;
        case ReturnCode::HeadersTooLarge:
            return 431;
        case ReturnCode::RequestTimeout:
            return 408;
    }
    return 500;
}

}  // namespace GmServer
