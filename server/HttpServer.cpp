#include "HttpServer.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <fmt/format.h>
#include <httplib.h>
#include <sys/socket.h>

#include "GmService.h"

namespace GmServer {
namespace {

constexpr std::size_t KeepAliveRequests = 100;
// A kept-alive connection holds one worker until it closes or idles out, so
// the pool is sized for connections, not for cores.
constexpr std::size_t Workers = 64;

void Send(httplib::Response& response, const ServiceAnswer& answer) {
    response.status = answer.httpStatus;
    response.set_content(answer.body, "application/json");
}

bool IsFormContentType(std::string_view contentType) {
    std::string_view mediaType = contentType.substr(0, contentType.find(';'));
    while (!mediaType.empty() && mediaType.back() == ' ') {
        mediaType.remove_suffix(1);
    }
    constexpr std::string_view Form = "application/x-www-form-urlencoded";
    return std::equal(
        mediaType.begin(), mediaType.end(), Form.begin(), Form.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Errors that the HTTP layer raises before a handler runs.
ServiceAnswer AnswerForStatus(int status) {
    switch (status) {
        case 404:
            return ServiceAnswer::Rejection(ReturnCode::UnknownPath, "Unknown path");
        case 413:
            return ServiceAnswer::Rejection(ReturnCode::BodyTooLarge, "Request body too large");
        default:
            return ServiceAnswer::Rejection(ReturnCode::BadRequest,
                                            fmt::format("Malformed HTTP request ({})", status));
    }
}

}  // namespace

HttpServer::HttpServer(GmService& service, std::size_t maxBodyBytes, LogSink log)
    : _service(service),
      _maxBodyBytes(maxBodyBytes),
      _log(std::move(log)),
      _server(std::make_unique<httplib::Server>()) {
    httplib::Server& server = *_server;
    // Without it every answer waits for the peer's delayed ACK (about 26 ms).
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(KeepAliveRequests);
    server.new_task_queue = [] { return new httplib::ThreadPool(Workers); };
    server.set_payload_max_length(_maxBodyBytes);
    // The library's default adds SO_REUSEPORT, which lets a second server bind
    // the same port and silently take half of the connections.
    server.set_socket_options([this](int socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        _listenSocket = socket;
    });

    server.set_pre_routing_handler([this](const httplib::Request& request,
                                          httplib::Response& response) {
        if (request.method == "POST") {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        const bool known = GmService::IsKnownPath(request.path);
        const ServiceAnswer answer =
            known ? ServiceAnswer::Rejection(ReturnCode::MethodNotAllowed, "Only POST is accepted")
                  : ServiceAnswer::Rejection(ReturnCode::UnknownPath, "Unknown path");
        if (known) {
            response.set_header("Allow", "POST");
        }
        Send(response, answer);
        Log(fmt::format("refused {} {}: {}", request.method, request.path, answer.error));
        return httplib::Server::HandlerResponse::Handled;
    });

    // The form is read through a content reader: the library's own form
    // parsing refuses bodies over 8 KiB whatever the payload limit says.
    const auto handle = [this](const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader& reader) {
        std::string body;
        const bool complete = reader([&](const char* data, std::size_t length) {
            body.append(data, length);
            return true;
        });
        ServiceAnswer answer;
        if (!complete) {
            answer = ServiceAnswer::Rejection(
                ReturnCode::BodyTooLarge, fmt::format("Request body over {} bytes", _maxBodyBytes));
        } else if (!IsFormContentType(request.get_header_value("Content-Type"))) {
            answer = ServiceAnswer::Rejection(ReturnCode::UnsupportedContentType,
                                              "Expected application/x-www-form-urlencoded");
        } else {
            answer = _service.Handle(request.path, body);
        }
        Send(response, answer);
        if (answer.code != ReturnCode::Ok) {
            Log(fmt::format("refused POST {}: HTTP {}, code {}: {}", request.path,
                            answer.httpStatus, static_cast<int>(answer.code), answer.error));
        }
    };
    for (const std::string_view path : GmService::Paths()) {
        server.Post(std::string(path), handle);
    }

    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request& request, httplib::Response& response) {
            if (!response.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            const ServiceAnswer answer = AnswerForStatus(response.status);
            Send(response, answer);
            Log(fmt::format("refused {} {}: HTTP {}, code {}: {}", request.method, request.path,
                            answer.httpStatus, static_cast<int>(answer.code), answer.error));
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler([this](const httplib::Request& request,
                                        httplib::Response& response, std::exception_ptr e) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& error) {
            what = error.what();
        } catch (...) {
        }
        Send(response,
             ServiceAnswer::Rejection(ReturnCode::RetryLater, "Internal error, try again later"));
        Log(fmt::format("failed {} {}: {}", request.method, request.path, what));
    });
}

HttpServer::~HttpServer() = default;

int HttpServer::Bind(const std::string& host, int port) {
    const int bound = port == 0 ? _server->bind_to_any_port(host)
                                : (_server->bind_to_port(host, port) ? port : -1);
    if (bound <= 0) {
        throw std::runtime_error(fmt::format("cannot listen on {}:{}", host, port));
    }
    // The library listens with a backlog of 5; a burst of new connections
    // beyond it waits a second for the SYN to be sent again.
    listen(_listenSocket, SOMAXCONN);
    return bound;
}

bool HttpServer::Run() {
    return _server->listen_after_bind();
}

void HttpServer::Stop() {
    _server->stop();
}

void HttpServer::Log(std::string_view line) const {
    if (_log) {
        _log(line);
    }
}

}  // namespace GmServer
