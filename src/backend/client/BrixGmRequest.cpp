/*
 * Sends forms to the tracker and judges the answers by one shared rule. The request is configured
 * before it goes to the web client, and the caller keeps the shared pointer to wait on and
 * inspect.
 */
#include "backend/client/BrixGmRequest.h"

#include <string>

#include "backend/client/BrixGm.h"
#include "backend/client/BrixGmHelper.h"
#include "engine/web/WebClient.h"

namespace BrixelGM {

std::shared_ptr<Engine::WebRequest> PostToTracker(std::string_view path, Engine::WebForm form,
                                                  int timeoutSeconds) {
    auto request = std::make_shared<Engine::WebRequest>(
        BrixGm::BrixGmTrackerUrl + std::string(path), std::move(form));
    request->SetChunkedTransfer(false);
    request->SetUseHttpContinue(false);
    request->SetTimeout(timeoutSeconds);
    Engine::WebClient::Instance().Send(request);
    return request;
}

bool IsAnswered200(const Engine::WebRequest& request) {
    return request.Error().empty() && request.ResponseCode() == 200;
}

// A transport error wins over the body, which may be only partly received.
std::string AnswerForLog(const Engine::WebRequest& request) {
    return request.Error().empty() ? BrixGmHelper::BodyExcerpt(request.Text()) : request.Error();
}

}  // namespace BrixelGM
