/*
 * Runs web requests through the browser's fetch, with a script side that gathers answers and a C++
 * side that collects them. Start hands over the request and records the id it gets back; the
 * script then reads the body in chunks and queues the id once the fetch has ended. Poll drains
 * that queue, copies each body and error detail into C++ strings and calls Complete. Stop drops a
 * fetch on both sides, and the script's accessors need an id that has not been forgotten yet.
 */
#include "engine/backends/web/FetchWebClient.h"

#include <emscripten.h>

#include <string>

#include "engine/backends/web/FetchOutcome.h"

// The page's side of the transport. Fetches live in Module.brixelFetch by id until the
// client forgets them; the ids of ended ones wait in `ended` for the next poll, and a
// forgotten fetch leaves it.
// clang-format off
EM_JS(int, brixel_fetch_start, (const char* url, const char* body, int bodyLength,
                                double timeoutMs, double maxBytes), {
    var fetches = Module.brixelFetch ||
                  (Module.brixelFetch = { next: 1, live: new Map(), ended: [] });
    var id = fetches.next++;
    var entry = { end: -1, status: 0, detail: "", chunks: [], bytes: 0,
                  controller: new AbortController(), timedOut: false, timer: 0 };
    fetches.live.set(id, entry);
    var finish = function(end, detail) {
        // The first end reported stands; later ones change nothing.
        if (entry.end >= 0) return;
        entry.end = end;
        // This counts UTF-16 units, while FetchOutcome counts bytes, so Describe may shorten the
        // text again.
        entry.detail = String(detail || "").slice(0, 300);
        clearTimeout(entry.timer);
        // Forgetting takes the id out of `live` before it aborts, so the rejection that abort
        // causes queues nothing and Poll never meets an id it has no request for.
        if (fetches.live.has(id)) fetches.ended.push(id);
    };
    var failed = function(error) {
        // The timer's abort rejects the fetch or the pending read as any other error would; only
        // the flag tells a timeout apart.
        if (entry.timedOut) finish(2, "no answer within " + timeoutMs + " ms");
        else finish(entry.status ? 3 : 1, error);
    };
    var read = async function(response) {
        if (response.type === "opaqueredirect") {
            finish(5, "");
            return;
        }
        entry.status = response.status;
        if (response.body) {
            var reader = response.body.getReader();
            for (;;) {
                var part = await reader.read();
                if (part.done) break;
                // Checked before the chunk is kept, so the stored bytes never pass the cap: with a
                // cap of 100 and 90 held, a chunk of 10 fits and one of 11 ends the fetch.
                if (part.value.length > maxBytes - entry.bytes) {
                    entry.controller.abort();
                    finish(4, "");
                    return;
                }
                entry.chunks.push(part.value);
                entry.bytes += part.value.length;
            }
        }
        finish(0, "");
    };
    if (timeoutMs > 0) {
        entry.timer = setTimeout(function() {
            entry.timedOut = true;
            entry.controller.abort();
        }, timeoutMs);
    }
    try {
        // The URL and the body are copied out of the program's memory within this call, so the
        // caller's strings may go once it returns.
        fetch(UTF8ToString(url), {
            method: "POST",
            headers: { "Content-Type": "application/x-www-form-urlencoded" },
            body: HEAPU8.slice(body, body + bodyLength),
            signal: entry.controller.signal,
            cache: "no-store",
            credentials: "same-origin",
            redirect: "manual"
        }).then(read).catch(failed);
    } catch (error) {
        // Takes what is thrown before there is a promise to reject; the id is returned all the
        // same and the next poll finds the fetch ended.
        failed(error);
    }
    return id;
});

// Ids count up from 1, which leaves 0 free to mean that none is waiting.
EM_JS(int, brixel_fetch_next_ended, (), {
    var fetches = Module.brixelFetch;
    return fetches && fetches.ended.length ? fetches.ended.shift() : 0;
});

EM_JS(int, brixel_fetch_end, (int id), { return Module.brixelFetch.live.get(id).end; });
EM_JS(int, brixel_fetch_status, (int id), { return Module.brixelFetch.live.get(id).status; });
EM_JS(double, brixel_fetch_body_size, (int id), {
    return Module.brixelFetch.live.get(id).bytes;
});

// The target needs room for the whole body size. The chunks are let go afterwards, so a second
// copy would write nothing although the size still reads the same.
EM_JS(void, brixel_fetch_copy_body, (int id, char* target), {
    var entry = Module.brixelFetch.live.get(id);
    var at = target;
    entry.chunks.forEach(function(chunk) {
        HEAPU8.set(chunk, at);
        at += chunk.length;
    });
    entry.chunks = [];
});

EM_JS(int, brixel_fetch_detail_size, (int id), {
    return lengthBytesUTF8(Module.brixelFetch.live.get(id).detail);
});

EM_JS(void, brixel_fetch_copy_detail, (int id, char* target, int capacity), {
    stringToUTF8(Module.brixelFetch.live.get(id).detail, target, capacity);
});

// Works at any stage: an ended fetch leaves the queue, a running one is aborted, and an id already
// gone is ignored.
EM_JS(void, brixel_fetch_forget, (int id), {
    var fetches = Module.brixelFetch;
    var entry = fetches && fetches.live.get(id);
    if (!entry) return;
    fetches.live.delete(id);
    var ended = fetches.ended.indexOf(id);
    if (ended >= 0) fetches.ended.splice(ended, 1);
    clearTimeout(entry.timer);
    if (entry.end < 0) entry.controller.abort();
});
// clang-format on

namespace Engine {

std::unique_ptr<WebClient> WebClient::Create() {
    return std::make_unique<FetchWebClient>();
}

FetchWebClient::~FetchWebClient() {
    // This has to happen here: once the base's destructor runs, this class's Stop can no longer be
    // reached and its maps are gone.
    AbortAll();
}

void FetchWebClient::Start(WebRequest& request) {
    const std::string body = request.Form().Encode();
    const int id =
        brixel_fetch_start(request.Url().c_str(), body.data(), static_cast<int>(body.size()),
                           FetchOutcome::TimeoutMilliseconds(request.Timeout(), TimeoutScale()),
                           static_cast<double>(request.MaxResponseBytes()));
    // The two maps hold the same pairs in both directions, for Poll by id and for Stop by request,
    // and must change together. They do not own the request, which has to outlive its entries.
    _requests.emplace(id, &request);
    _fetchIds.emplace(&request, id);
}

void FetchWebClient::Poll() {
    if (InFlight() == 0) {
        return;
    }
    while (const int id = brixel_fetch_next_ended()) {
        WebRequest& request = *_requests.at(id);
        std::string text(static_cast<size_t>(brixel_fetch_body_size(id)), '\0');
        brixel_fetch_copy_body(id, text.data());
        // One byte more than the text, for the terminator stringToUTF8 writes; it is taken off
        // again below.
        std::string detail(static_cast<size_t>(brixel_fetch_detail_size(id)) + 1, '\0');
        brixel_fetch_copy_detail(id, detail.data(), static_cast<int>(detail.size()));
        detail.pop_back();
        FetchFailure failure =
            FetchOutcome::Describe(brixel_fetch_end(id), request.MaxResponseBytes(), detail);
        // Everything has been read from the script by the time Complete runs, so nothing here
        // looks the id up afterwards.
        Complete(request, brixel_fetch_status(id), failure.failure, std::move(failure.error),
                 std::move(text));
    }
}

void FetchWebClient::Stop(WebRequest& request) {
    // The request must have been started and not yet stopped, as the entry is used without a
    // check. It is erased last because the two lines before read the id through it.
    const auto found = _fetchIds.find(&request);
    brixel_fetch_forget(found->second);
    _requests.erase(found->second);
    _fetchIds.erase(found);
}

}  // namespace Engine
