#pragma once

#include <span>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <nlohmann/json_fwd.hpp>

#include "ServiceAnswer.h"

namespace GmServer {

class FormFields;
class GameCatalog;
class Storage;
struct GameConfig;

// Answers the client's paths from a parsed form: checks the common fields and
// the game's secret key, then the path's own fields, stores what the request
// reports and builds the JSON answer. Holds no state of its own, so it may be
// called from many threads at once; a request waits for its write without
// holding a thread.
class GmService {
public:
    GmService(const GameCatalog& games, Storage& storage);

    static std::vector<std::string_view> Paths();
    static bool IsKnownPath(std::string_view path);
    // Never throws: a refused request, a database failure or a fault of ours
    // all become an answer with a non-zero "ServerReturnCode". Both texts
    // must outlive the awaited call.
    boost::asio::awaitable<ServiceAnswer> Handle(std::string_view path, std::string_view formBody);
    // Whether the store answers.
    boost::asio::awaitable<bool> Healthy();

private:
    using Json = nlohmann::ordered_json;
    using Answer = boost::asio::awaitable<Json>;
    struct Route;

    static std::span<const Route> Routes();
    static const Route* FindRoute(std::string_view path);
    const GameConfig& Authenticate(const FormFields& form) const;
    boost::asio::awaitable<std::int64_t> PlayerOf(const FormFields& form, const GameConfig& game);

    Answer Initialize(const FormFields& form, const GameConfig& game);
    Answer UpdateSession(const FormFields& form, const GameConfig& game);
    Answer Payment(const FormFields& form, const GameConfig& game);
    Answer UpdatePushAttributes(const FormFields& form, const GameConfig& game);
    Answer UpdateAbTestAttributes(const FormFields& form, const GameConfig& game);
    Answer UpdateAdvertiserId(const FormFields& form, const GameConfig& game);
    Answer UpdateProgress(const FormFields& form, const GameConfig& game);
    Answer Performance(const FormFields& form, const GameConfig& game);

    const GameCatalog& _games;
    Storage& _storage;
};

}  // namespace GmServer
