#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/web/WebForm.h"
#include "engine/web/WebRequest.h"

namespace BrixelGM {

// Posts a form to an endpoint of the tracker: the base URL followed by `path`
// ("/initialize"), chunked transfer and 100-continue off. A routine yields the
// returned request to wait for its answer.
std::shared_ptr<Engine::WebRequest> PostToTracker(std::string_view path, Engine::WebForm form,
                                                  int timeoutSeconds = 0);

// Whether the whole answer arrived with HTTP 200: no transport error (refused, timed out,
// cut off, too large) even when a status and part of a body came.
bool IsAnswered200(const Engine::WebRequest& request);

// For a rejection line: the transport error when the transfer failed, else an excerpt of
// the body (BrixGmHelper::BodyExcerpt).
std::string AnswerForLog(const Engine::WebRequest& request);

}  // namespace BrixelGM
