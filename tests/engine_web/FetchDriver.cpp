// Sends the requests its command line lists through the browser's web transport, run
// under node (whose fetch is the API a browser has, less CORS and the headers a page may
// not set), and prints how each one ended, one JSON line each. fetch-over-loopback.mjs
// serves the answers and checks the lines.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/web/WebClient.h"
#include "engine/web/WebRequest.h"

namespace {

using Engine::WebFailure;
using Engine::WebRequest;

struct Sent {
    std::string name;
    std::shared_ptr<WebRequest> request;
    bool doneAfterLastPoll = false;
};

std::string base;
std::vector<Sent> sent;
// Requests to let go of once the others have ended, while the server still holds them.
std::vector<std::shared_ptr<WebRequest>> held;
// Asks the server whether it saw the let-go requests' connections close.
std::shared_ptr<WebRequest> closeQuestion;
bool heldConnectionsClosed = false;
bool completedOutsidePoll = false;
int frames = 0;

const char* FailureName(WebFailure failure) {
    switch (failure) {
        case WebFailure::None:
            return "None";
        case WebFailure::ConnectionRefused:
            return "ConnectionRefused";
        case WebFailure::HostNotFound:
            return "HostNotFound";
        case WebFailure::TimedOut:
            return "TimedOut";
        case WebFailure::CutOff:
            return "CutOff";
        case WebFailure::TooLarge:
            return "TooLarge";
        case WebFailure::Certificate:
            return "Certificate";
        case WebFailure::Aborted:
            return "Aborted";
        case WebFailure::Other:
            return "Other";
    }
    return "?";
}

void Report() {
    for (const Sent& each : sent) {
        const WebRequest& request = *each.request;
        const nlohmann::json line = {
            {"name", each.name},
            {"done", request.IsDone()},
            {"status", request.ResponseCode()},
            {"failure", FailureName(request.Failure())},
            {"bytes", request.Text().size()},
            {"text", request.Text().substr(0, 200)},
            {"error", request.Error()},
        };
        std::printf("%s\n", line.dump().c_str());
    }
    const nlohmann::json summary = {{"completedOutsidePoll", completedOutsidePoll},
                                    {"heldConnectionsClosed", heldConnectionsClosed}};
    std::printf("%s\n", summary.dump().c_str());
    std::fflush(stdout);
}

void Frame() {
    bool allDone = true;
    for (Sent& each : sent) {
        // Nothing may finish between polls: the game reads requests during its frame.
        completedOutsidePoll =
            completedOutsidePoll || each.request->IsDone() != each.doneAfterLastPoll;
    }
    Engine::WebClient::Instance().Poll();
    for (Sent& each : sent) {
        each.doneAfterLastPoll = each.request->IsDone();
        allDone = allDone && each.doneAfterLastPoll;
    }
    if (allDone && !heldConnectionsClosed) {
        held.clear();
        if (!closeQuestion || closeQuestion->IsDone()) {
            heldConnectionsClosed = closeQuestion && closeQuestion->Text() == "closed";
            if (!heldConnectionsClosed) {
                closeQuestion =
                    std::make_shared<WebRequest>(base + "/held-closed", Engine::WebForm());
                Engine::WebClient::Instance().Send(closeQuestion);
            }
        }
    }
    // A request that never ends is a fault too: it is reported as not done.
    if ((allDone && heldConnectionsClosed) || ++frames > 600) {
        Report();
        emscripten_cancel_main_loop();
        std::exit(0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fetch-driver BASE_URL CASES_JSON\n");
        return 2;
    }
    base = argv[1];
    // Timeouts are whole seconds; scaled, a one-second one costs 50 ms.
    Engine::WebClient::Instance().SetTimeoutScale(0.05);
    for (const nlohmann::json& c : nlohmann::json::parse(argv[2])) {
        const std::string url = c.value("url", base + c.value("path", std::string("/")));
        Engine::WebForm form;
        form.AddField("who", "tester & co");
        form.AddField("note", "\xC3\xA7ok g\xC3\xBCzel");
        auto request = std::make_shared<WebRequest>(url, std::move(form));
        request->SetTimeout(c.value("timeout", 0));
        if (c.contains("cap")) {
            request->SetMaxResponseBytes(c["cap"].get<size_t>());
        }
        // The browser may not set these; asking must change nothing.
        request->SetChunkedTransfer(c.value("chunked", false));
        request->SetUseHttpContinue(c.value("chunked", false));
        Engine::WebClient::Instance().Send(request);
        if (c.value("abort", false)) {
            request->Abort();
        }
        if (c.value("hold", false)) {
            held.push_back(request);  // its last reference goes later, which cancels it
            continue;
        }
        sent.push_back({c["name"].get<std::string>(), request, request->IsDone()});
    }
    emscripten_set_main_loop(Frame, 0, 0);
}
