#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "GameCatalog.h"
#include "GmService.h"
#include "HttpServer.h"
#include "LogEscape.h"
#include "ServerOptions.h"
#include "Storage.h"
#include "WebRoot.h"

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// The server's lines come escaped; the others are escaped where they are made.
// Each line goes out in one write of its own, which keeps lines from many
// threads whole without a lock that every request would queue for.
void LogLine(std::string_view line) {
    const std::string text = fmt::format("gm-server: {}\n", line);
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t wrote = write(STDERR_FILENO, text.data() + written, text.size() - written);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return;  // a log that cannot be written does not stop the service
        }
        written += static_cast<std::size_t>(wrote);
    }
}

// Freed memory is kept for reuse rather than handed back at once: glibc gives
// the top of a thread's heap back with madvise, whose TLB shootdown stops every
// serving thread, and the next request faults the same pages in again. Under
// load that churn took a third of the database writer's time.
void KeepFreedMemory() {
    constexpr int TrimThresholdBytes = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, TrimThresholdBytes);
}

// Every connection is a descriptor; the soft limit (often 1024) is raised to
// what the system allows this process.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::string UrlHost(const std::string& host) {
    return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

}  // namespace

int main(int argc, char** argv) {
    GmServer::ServerOptions options;
    try {
        const std::vector<std::string_view> arguments(argv + 1, argv + argc);
        options = GmServer::ServerOptions::Parse(arguments);
        if (!options.help && options.database.empty()) {
            options.database = GmServer::ServerOptions::DefaultDatabaseFile().string();
        }
    } catch (const std::invalid_argument& e) {
        fmt::print(stderr, "gm-server: {}\n{}\n", GmServer::EscapeForLog(e.what()),
                   GmServer::ServerOptions::Usage);
        return ExitUsage;
    }
    if (options.help) {
        fmt::print("{}\n\n{}\n", GmServer::ServerOptions::Usage, GmServer::ServerOptions::Help);
        return 0;
    }

    // SIGINT and SIGTERM are taken by one thread that waits for them, so the
    // server is stopped outside of a signal handler; every thread started
    // later inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    RaiseDescriptorLimit();
    KeepFreedMemory();

    try {
        const GmServer::GameCatalog games = GmServer::GameCatalog::Load(options.gamesFile);
        std::optional<GmServer::WebRoot> webRoot;
        if (!options.webRoot.empty()) {
            webRoot.emplace(options.webRoot);
        }
        const auto storage =
            GmServer::Storage::Open(options.database, options.DatabaseConnections());
        GmServer::GmService service(games, *storage);
        GmServer::HttpServer server(service, options.limits, LogLine,
                                    webRoot ? &*webRoot : nullptr);
        const int port = server.Bind(options.host, options.port);

        std::thread signalWaiter([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            // A stop before Run is kept, so one is enough; SIGTERM to ourselves
            // after serving ended on its own lands here too.
            server.Stop();
        });
        fmt::print("listening on http://{}:{}\n", UrlHost(options.host), port);
        std::fflush(stdout);
        const bool served = server.Run();
        // Wakes the waiter when serving ended without a signal.
        kill(getpid(), SIGTERM);
        signalWaiter.join();
        if (!served) {
            LogLine("serving failed");
            return ExitFailure;
        }
    } catch (const std::exception& e) {
        // A message may name a file given on the command line.
        LogLine(GmServer::EscapeForLog(e.what()));
        return ExitFailure;
    }
    return 0;
}
