#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/web/WebRequest.h"

namespace Engine {

// How the page's fetch of one request ended, as the page's script reports it (the
// numbers cross from JavaScript). A browser tells no more than this: a refused
// connection, an unknown host, a rejected certificate and a blocked cross-origin call
// all reject the fetch alike.
enum class FetchEnd {
    Answered = 0,      // the whole answer arrived, whatever its status
    NetworkError = 1,  // no answer: the fetch itself was rejected
    TimedOut = 2,      // the request's timeout ran out first
    CutOff = 3,        // the answer's body stopped arriving part way
    TooLarge = 4,      // the answer went past the request's size cap
    Redirected = 5,    // the answer was a redirect, which is not followed
};

// What a request records for an ended fetch: its failure and error text (empty when it
// was answered), the same kinds and texts the desktop's transport gives where a browser
// lets them be told apart.
struct FetchFailure {
    WebFailure failure = WebFailure::None;
    std::string error;
};

class FetchOutcome {
public:
    // `code` is a FetchEnd number from the page (any other number is a fault of the
    // page's script, reported as such); `detail` is the browser's own words.
    static FetchFailure Describe(int code, size_t maxResponseBytes, std::string_view detail);
    // The timeout handed to the page, in milliseconds (0: none), scaled like the
    // desktop's so that tests can shorten it.
    static double TimeoutMilliseconds(int timeoutSeconds, double timeoutScale);
    // The browser's words are kept to this many bytes in an error text.
    static constexpr size_t MaxDetailBytes = 300;
};

}  // namespace Engine
