/*
 * Records opened URLs and answers advertising requests, either at once or from a queue.
 */
#include "engine/platform/FakePlatform.h"

namespace Engine {

bool FakePlatform::OpenUrl(std::string_view url) {
    _openedUrls.emplace_back(url);
    return _openUrlSucceeds;
}

void FakePlatform::RequestAdvertisingIdentifier(AdvertisingIdCallback callback) {
    if (_advertisingAnswersWait) {
        _pendingAdvertisingRequests.push_back(std::move(callback));
        return;
    }
    // Answered before this call returns, so callers must be ready for that.
    Answer(callback);
}

void FakePlatform::SetAdvertisingAnswer(std::string id, bool trackingEnabled, std::string error) {
    _advertisingId = std::move(id);
    _advertisingTrackingEnabled = trackingEnabled;
    _advertisingError = std::move(error);
}

void FakePlatform::DeliverAdvertisingAnswers() {
    std::vector<AdvertisingIdCallback> pending;
    // Emptied before any callback runs, so a request made inside one waits for the next delivery
    // instead of growing the list being walked.
    pending.swap(_pendingAdvertisingRequests);
    for (const auto& callback : pending) {
        Answer(callback);
    }
}

void FakePlatform::Answer(const AdvertisingIdCallback& callback) const {
    if (callback) {
        callback(_advertisingId, _advertisingTrackingEnabled, _advertisingError);
    }
}

}  // namespace Engine
