/*
 * Turns HTTP requests into calls of GmService::Handle and everything that goes wrong on the way
 * into JSON rejections. Answer runs the library on one request; the library then calls back into
 * the handlers set up in the constructor: first the check of the headers, then the body reader,
 * and the error or exception handler when something failed. These handlers find their connection
 * through the thread-local currentStream, so they work only while Answer is running on the same
 * thread. A request whose body was not read to its end closes its connection.
 */
#include "ServiceRoutes.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include <fmt/format.h>

#include "ConnectionStream.h"
#include "GmService.h"
#include "LogEscape.h"

namespace GmServer {
namespace {

// Handlers run on the thread that reads their connection, inside Answer.
thread_local ConnectionStream* currentStream = nullptr;

// Only the first argument is folded, so the second must already be lower case. Texts of different
// length compare unequal. The cast is needed because tolower is undefined for negative char
// values.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerCase) {
    return std::equal(
        text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Cuts off parameters: "text/plain ; charset=utf-8" gives "text/plain". Without a semicolon find
// returns npos and substr keeps the whole text. The result points into the argument and must not
// outlive it.
std::string_view MediaType(std::string_view contentType) {
    std::string_view mediaType = contentType.substr(0, contentType.find(';'));
    while (!mediaType.empty() && mediaType.back() == ' ') {
        mediaType.remove_suffix(1);
    }
    return mediaType;
}

// Stricter than stoull, which would also take leading spaces and a sign, such as "-1". An empty
// text is no number either.
bool IsDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void Send(httplib::Response& response, const ServiceAnswer& answer) {
    response.status = answer.httpStatus;
    response.set_content(answer.body, "application/json");
}

// Whatever is wrong with a request that its headers show, so that its body is
// never read: the connection is closed after the answer instead.
std::optional<ServiceAnswer> RefusalBeforeBody(const httplib::Request& request,
                                               std::size_t maxBodyBytes) {
    const auto refuse = [](ReturnCode code, std::string_view message) {
        return std::optional(ServiceAnswer::Rejection(code, message));
    };
    // A wrong method gets its own code only on a path that exists; elsewhere the path is the error
    // to report.
    if (request.method != "POST") {
        return GmService::IsKnownPath(request.path)
                   ? refuse(ReturnCode::MethodNotAllowed, "Only POST is accepted")
                   : refuse(ReturnCode::UnknownPath, "Unknown path");
    }
    if (!GmService::IsKnownPath(request.path)) {
        return refuse(ReturnCode::UnknownPath, "Unknown path");
    }
    const bool chunked = request.has_header("Transfer-Encoding");
    const bool hasLength = request.has_header("Content-Length");
    // The whole header value is compared, so a list such as "gzip, chunked" is refused too.
    if (chunked && !EqualsIgnoringCase(request.get_header_value("Transfer-Encoding"), "chunked")) {
        return refuse(ReturnCode::UnsupportedEncoding,
                      "Transfer-Encoding other than chunked is not accepted");
    }
    // The two headers can disagree on where the body ends, and so on where the next request
    // begins; neither is preferred.
    if (chunked && hasLength) {
        return refuse(ReturnCode::MalformedBody,
                      "Transfer-Encoding and Content-Length must not both be given");
    }
    if (!chunked && !hasLength) {
        return refuse(ReturnCode::LengthRequired, "Content-Length or chunked body required");
    }
    if (hasLength) {
        const std::string length = request.get_header_value("Content-Length");
        // A repeated header is refused even if its values agree.
        if (request.get_header_value_count("Content-Length") != 1 || !IsDigits(length)) {
            return refuse(ReturnCode::MalformedBody, "Malformed Content-Length");
        }
        // Beyond 18 digits it is too large for any limit, and for stoull.
        if (length.size() > 18 || std::stoull(length) > maxBodyBytes) {
            // A length equal to the limit passes: with a limit of 65536, 65536 goes on and 65537
            // ends here. A chunked body announces no length and is counted while it is read.
            return refuse(ReturnCode::BodyTooLarge,
                          fmt::format("Request body over {} bytes", maxBodyBytes));
        }
    }
    if (request.has_header("Content-Encoding") &&
        !EqualsIgnoringCase(request.get_header_value("Content-Encoding"), "identity")) {
        return refuse(ReturnCode::UnsupportedEncoding,
                      "Compressed bodies are not accepted (Content-Encoding)");
    }
    // A request without Content-Type fails here as well. The view from MediaType points into a
    // temporary string that lives until the condition has been evaluated.
    if (!EqualsIgnoringCase(MediaType(request.get_header_value("Content-Type")),
                            "application/x-www-form-urlencoded")) {
        return refuse(ReturnCode::UnsupportedContentType,
                      "Expected application/x-www-form-urlencoded");
    }
    return std::nullopt;
}

// Why a body, or the request around it, could not be read.
ServiceAnswer ReadFailureAnswer(ConnectionStream::Failure failure, bool bodyOverLimit,
                                std::size_t maxBodyBytes) {
    using Failure = ConnectionStream::Failure;
    // The caller's own count and the stream's limit lead to the same answer. The flag is tested
    // first because a reader stopped by the caller need not have left a failure in the stream.
    if (bodyOverLimit || failure == Failure::TooLarge) {
        return ServiceAnswer::Rejection(ReturnCode::BodyTooLarge,
                                        fmt::format("Request body over {} bytes", maxBodyBytes));
    }
    if (failure == Failure::TimedOut) {
        return ServiceAnswer::Rejection(ReturnCode::RequestTimeout, "Request took too long");
    }
    if (failure == Failure::HeadersTooLarge) {
        return ServiceAnswer::Rejection(ReturnCode::HeadersTooLarge,
                                        "Request line and headers too large");
    }
    // Also reached with no stream failure at all, as when the bytes arrived but their chunk
    // framing was broken.
    return ServiceAnswer::Rejection(ReturnCode::MalformedBody, "Malformed request body");
}

// Errors that the HTTP library raises itself, mostly for a malformed request.
ServiceAnswer AnswerForStatus(int status, ConnectionStream::Failure failure,
                              std::size_t maxBodyBytes) {
    // The stream knows why reading failed, while the library's status only shows that it did, so
    // the stream's reason goes first.
    if (failure != ConnectionStream::Failure::None) {
        return ReadFailureAnswer(failure, false, maxBodyBytes);
    }
    if (status == 404) {
        return ServiceAnswer::Rejection(ReturnCode::UnknownPath, "Unknown path");
    }
    // The library's status appears only in the message; the HTTP status sent is the one that
    // belongs to BadRequest.
    return ServiceAnswer::Rejection(ReturnCode::BadRequest,
                                    fmt::format("Malformed HTTP request ({})", status));
}

}  // namespace

ServiceRoutes::ServiceRoutes(GmService& service, const HttpLimits& limits, LogSink log)
    : _service(service), _limits(limits), _log(std::move(log)) {
    set_payload_max_length(_limits.maxBodyBytes);
    set_keep_alive_max_count(RequestsPerConnection);
    // The library counts whole seconds. Rounding up turns 1500 ms into 2 s and 300 ms into 1 s,
    // where truncation would leave 0.
    set_keep_alive_timeout(std::chrono::ceil<std::chrono::seconds>(_limits.idleTimeout).count());

    set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        const std::optional<ServiceAnswer> refusal =
            RefusalBeforeBody(request, _limits.maxBodyBytes);
        if (!refusal) {
            // Lets the library go on to the route registered for the path, which reads the body.
            return HandlerResponse::Unhandled;
        }
        if (refusal->code == ReturnCode::MethodNotAllowed) {
            response.set_header("Allow", "POST");
        }
        // The unread body is still on the connection and would otherwise be parsed as the next
        // request.
        currentStream->CloseAfterResponse();
        response.set_header("Connection", "close");
        Send(response, *refusal);
        Log(fmt::format("refused {} {}: HTTP {}, code {}: {}", request.method, request.path,
                        refusal->httpStatus, static_cast<int>(refusal->code), refusal->error));
        return HandlerResponse::Handled;
    });

    // The form is read through a content reader: the library's own form
    // parsing refuses bodies over 8 KiB whatever the payload limit says.
    const auto handle = [this](const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader& reader) {
        std::string body;
        bool overLimit = false;
        const bool complete = reader([&](const char* data, std::size_t length) {
            // Tested before appending, so body never grows past the limit: with a limit of 10, 8
            // bytes held and 4 arriving, 12 is too many, nothing is added and returning false
            // stops the reader.
            overLimit = body.size() + length > _limits.maxBodyBytes;
            if (!overLimit) {
                body.append(data, length);
            }
            return !overLimit;
        });
        ServiceAnswer answer;
        if (complete) {
            // The service sees only complete bodies. If it rejects one, the connection can still
            // be kept, since the body has been consumed.
            answer = _service.Handle(request.path, body);
        } else {
            answer =
                ReadFailureAnswer(currentStream->ReadFailure(), overLimit, _limits.maxBodyBytes);
            currentStream->CloseAfterResponse();
            response.set_header("Connection", "close");
        }
        Send(response, answer);
        if (answer.code != ReturnCode::Ok) {
            Log(fmt::format("refused POST {}: HTTP {}, code {}: {}", request.path,
                            answer.httpStatus, static_cast<int>(answer.code), answer.error));
        }
    };
    // One handler serves all paths; Handle tells them apart by request.path.
    for (const std::string_view path : GmService::Paths()) {
        Post(std::string(path), handle);
    }

    set_error_handler(
        HandlerWithResponse([this](const httplib::Request& request, httplib::Response& response) {
            // The library calls this for error statuses set by the handlers above too. A filled
            // body means that the answer is already complete and must not be replaced.
            if (!response.body.empty()) {
                return HandlerResponse::Unhandled;
            }
            const ServiceAnswer answer = AnswerForStatus(
                response.status, currentStream->ReadFailure(), _limits.maxBodyBytes);
            currentStream->CloseAfterResponse();
            response.set_header("Connection", "close");
            Send(response, answer);
            Log(fmt::format("refused {} {}: HTTP {}, code {}: {}", request.method, request.path,
                            answer.httpStatus, static_cast<int>(answer.code), answer.error));
            return HandlerResponse::Handled;
        }));
    set_exception_handler([this](const httplib::Request& request, httplib::Response& response,
                                 std::exception_ptr e) {
        // Kept for a thrown object that is not a std::exception. The text goes to the log only;
        // the client gets a general message.
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& error) {
            what = error.what();
        } catch (...) {
        }
        currentStream->CloseAfterResponse();
        response.set_header("Connection", "close");
        Send(response,
             ServiceAnswer::Rejection(ReturnCode::RetryLater, "Internal error, try again later"));
        Log(fmt::format("failed {} {}: {}", request.method, request.path, what));
    });
}

bool ServiceRoutes::Answer(ConnectionStream& stream, bool last) {
    // Must be set before process_request, because the handlers dereference it, and is cleared
    // afterwards so that no pointer to the stream outlives the call.
    currentStream = &stream;
    bool clientCloses = false;
    const bool answered = process_request(stream, last, clientCloses, {});
    currentStream = nullptr;
    const ConnectionStream::Failure failure = stream.ReadFailure();
    // Answered keeps a second response from being written after one the library has already sent.
    if (!stream.Answered() && (failure == ConnectionStream::Failure::TimedOut ||
                               failure == ConnectionStream::Failure::HeadersTooLarge)) {
        // The library gives up on a request line it could not read without a word.
        const ServiceAnswer answer = ReadFailureAnswer(failure, false, _limits.maxBodyBytes);
        // Built by hand, as no httplib response exists at this point. Two reason phrases are
        // enough, because the condition above lets only two failures through.
        const std::string text = fmt::format(
            "HTTP/1.1 {} {}\r\nConnection: close\r\nContent-Type: "
            "application/json\r\nContent-Length: {}\r\n\r\n{}",
            answer.httpStatus,
            answer.httpStatus == 408 ? "Request Timeout" : "Request Header Fields Too Large",
            answer.body.size(), answer.body);
        stream.write(text.data(), text.size());
        Log(fmt::format("refused a request: HTTP {}, code {}: {}", answer.httpStatus,
                        static_cast<int>(answer.code), answer.error));
    }
    // Each of the four can end the connection: a failed exchange, the client's wish, the caller's,
    // or a handler that called CloseAfterResponse.
    return answered && !clientCloses && !last && !stream.MustClose();
}

// Without a sink nothing is logged; calling an empty std::function would throw. Lines contain text
// from the client, such as paths, hence the escaping.
void ServiceRoutes::Log(std::string_view line) const {
    if (_log) {
        _log(EscapeForLog(line));
    }
}

}  // namespace GmServer
