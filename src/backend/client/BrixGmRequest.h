#pragma once

#include <memory>
#include <string_view>

#include "engine/web/WebForm.h"
#include "engine/web/WebRequest.h"

namespace BrixelGM {

// Posts a form to an endpoint of the tracker: the base URL followed by `path`
// ("/initialize"), chunked transfer and 100-continue off. A routine yields the
// returned request to wait for its answer.
std::shared_ptr<Engine::WebRequest> PostToTracker(std::string_view path, Engine::WebForm form,
                                                  int timeoutSeconds = 0);

}  // namespace BrixelGM
