#pragma once

#include <unordered_map>

#include "engine/web/WebClient.h"

namespace Engine {

// The web transport of a page: each request is the browser's fetch, started from a
// small script of its own (EM_JS) rather than emscripten's fetch library, because that
// library loads a whole answer into memory before anyone can look at it, while a fetch
// whose body is read as a stream can be cut off at the request's size cap. The script
// keeps finished fetches aside; Poll() takes them, so requests complete in the frame's
// poll as on the desktop, never from a browser callback.
//
// What a browser decides for itself: it checks TLS certificates against its own trusted
// roots (no CA file and no certificate validator apply), it forbids setting some headers
// (Transfer-Encoding, Expect, Content-Length, User-Agent), so chunked bodies and
// 100-continue are not available and the body is always sent whole, and it does not say
// why a fetch failed (see FetchOutcome). Redirects are not followed, as on the desktop (a
// form sent on to wherever an answer points would carry its fields there), but a page
// sees no more of one than that it was one: it ends as a failure, not as a 3xx answer.
class FetchWebClient final : public WebClient {
public:
    FetchWebClient() = default;
    ~FetchWebClient() override;

    void Poll() override;

private:
    void Start(WebRequest& request) override;
    void Stop(WebRequest& request) override;

    std::unordered_map<int, WebRequest*> _requests;  // by the script's fetch id
    std::unordered_map<const WebRequest*, int> _fetchIds;
};

}  // namespace Engine
