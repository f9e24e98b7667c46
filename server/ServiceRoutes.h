#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include <httplib.h>

#include "HttpLimits.h"

namespace GmServer {

class ConnectionStream;
class GmService;

// The HTTP library's request parsing and answering, bound to the service's
// paths: POSTs of URL-encoded forms, every other request answered with a JSON
// error. Everything about a request that can be judged from its headers is
// judged before its body is read.
class ServiceRoutes : private httplib::Server {
public:
    using LogSink = std::function<void(std::string_view line)>;

    // A fresh connection now and then costs little and bounds what one client
    // can pile up on its connection.
    static constexpr std::size_t RequestsPerConnection = 1000;

    ServiceRoutes(GmService& service, const HttpLimits& limits, LogSink log);

    // Reads one request from the stream and answers it; false when the
    // connection cannot carry another. `last` answers with "Connection: close".
    bool Answer(ConnectionStream& stream, bool last);

private:
    void Log(std::string_view line) const;

    GmService& _service;
    HttpLimits _limits;
    LogSink _log;
};

}  // namespace GmServer
