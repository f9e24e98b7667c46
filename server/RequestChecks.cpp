#include "RequestChecks.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include <fmt/format.h>

#include "GmService.h"
#include "PercentDecoding.h"

namespace GmServer {
namespace {

namespace http = boost::beast::http;

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    return std::equal(
        text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view MediaType(std::string_view contentType) {
    return Trimmed(contentType.substr(0, contentType.find(';')));
}

bool IsDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string RequestPath(std::string_view target) {
    const std::string_view path = target.substr(0, target.find('?'));
    return PercentDecode(path, false).value_or(std::string(path));
}

std::optional<ServiceAnswer> RefusalBeforeBody(const RequestHead& head, std::string_view path,
                                               std::size_t maxBodyBytes,
                                               std::size_t maxHeaderLines) {
    const auto refuse = [](ReturnCode code, std::string_view message) {
        return std::optional(ServiceAnswer::Rejection(code, message));
    };
    if (static_cast<std::size_t>(std::distance(head.begin(), head.end())) > maxHeaderLines) {
        return refuse(ReturnCode::HeadersTooLarge, "Request line and headers too large");
    }
    if (!GmService::IsKnownPath(path)) {
        return refuse(ReturnCode::UnknownPath, "Unknown path");
    }
    if (head.method() != http::verb::post) {
        return refuse(ReturnCode::MethodNotAllowed, "Only POST is accepted");
    }
    const bool chunked = head.count(http::field::transfer_encoding) > 0;
    const std::size_t lengths = head.count(http::field::content_length);
    if (chunked && !EqualsIgnoringCase(Trimmed(head[http::field::transfer_encoding]), "chunked")) {
        return refuse(ReturnCode::UnsupportedEncoding,
                      "Transfer-Encoding other than chunked is not accepted");
    }
    if (chunked && lengths > 0) {
        return refuse(ReturnCode::MalformedBody,
                      "Transfer-Encoding and Content-Length must not both be given");
    }
    if (!chunked && lengths == 0) {
        return refuse(ReturnCode::LengthRequired, "Content-Length or chunked body required");
    }
    if (lengths > 0) {
        const std::string_view length = Trimmed(head[http::field::content_length]);
        if (lengths != 1 || !IsDigits(length)) {
            return refuse(ReturnCode::MalformedBody, "Malformed Content-Length");
        }
        // Beyond 18 digits it is too large for any limit, and for stoull.
        if (length.size() > 18 || std::stoull(std::string(length)) > maxBodyBytes) {
            return refuse(ReturnCode::BodyTooLarge,
                          fmt::format("Request body over {} bytes", maxBodyBytes));
        }
    }
    if (head.count(http::field::content_encoding) > 0 &&
        !EqualsIgnoringCase(Trimmed(head[http::field::content_encoding]), "identity")) {
        return refuse(ReturnCode::UnsupportedEncoding,
                      "Compressed bodies are not accepted (Content-Encoding)");
    }
    if (!EqualsIgnoringCase(MediaType(head[http::field::content_type]),
                            "application/x-www-form-urlencoded")) {
        return refuse(ReturnCode::UnsupportedContentType,
                      "Expected application/x-www-form-urlencoded");
    }
    return std::nullopt;
}

bool DeclaresLengthPast64Bits(std::string_view rawHead) {
    constexpr std::string_view Name = "content-length:";
    for (std::size_t start = 0; start < rawHead.size();) {
        std::size_t end = rawHead.find('\n', start);
        end = end == std::string_view::npos ? rawHead.size() : end;
        const std::string_view line = rawHead.substr(start, end - start);
        if (line.size() > Name.size() && EqualsIgnoringCase(line.substr(0, Name.size()), Name)) {
            const std::string_view value = Trimmed(line.substr(Name.size()));
            if (IsDigits(value) && value.size() > 18) {
                return true;
            }
        }
        start = end + 1;
    }
    return false;
}

}  // namespace GmServer
