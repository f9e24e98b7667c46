#pragma once

#include <functional>
#include <string>

namespace BrixelNavigation::Models {

// What a caller asks for when it opens content: the content type and the
// callbacks that report the open and the close. The caller owns the record; the
// view keeps it while the content is open.
class ContentParams {
public:
    using CloseAction = std::function<void(bool isSuccess)>;
    using OpenAction = std::function<void()>;

    ContentParams() = default;
    explicit ContentParams(std::string contentType) : _contentType(std::move(contentType)) {}
    ContentParams(const ContentParams&) = default;
    ContentParams& operator=(const ContentParams&) = default;
    virtual ~ContentParams() = default;

    const std::string& ContentType() const { return _contentType; }
    void SetContentType(std::string contentType) { _contentType = std::move(contentType); }
    const CloseAction& CloseCallback() const { return _closeCallback; }
    void SetCloseCallback(CloseAction callback) { _closeCallback = std::move(callback); }
    const OpenAction& OpenCallback() const { return _openCallback; }
    void SetOpenCallback(OpenAction callback) { _openCallback = std::move(callback); }

private:
    std::string _contentType;
    CloseAction _closeCallback;
    OpenAction _openCallback;
};

}  // namespace BrixelNavigation::Models
