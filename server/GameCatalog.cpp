#include "GameCatalog.h"

#include <array>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "BoundedJson.h"
#include "JsonInteger.h"

namespace GmServer {
namespace {

using Json = nlohmann::ordered_json;

// The client's game-settings members in the order it declares them; it reads
// a missing flag as false, so every flag is written out explicitly.
constexpr std::array<std::string_view, 8> TextSettings = {"adjustFirstOpenEvent",
                                                          "adjustFirstLevelCompletedEvent",
                                                          "adjustInterstitialAttemptEvent",
                                                          "adjustInterstitialShowEvent",
                                                          "adjustRewardedShowEvent",
                                                          "adjustPaymentInitEvent",
                                                          "adjustGiftEvent",
                                                          "appStoreId"};
constexpr std::array<std::string_view, 6> FlagSettings = {
    "trackProgress",       "pushEnabled",        "liveTuneEnabled",
    "subscriptionEnabled", "leaderboardEnabled", "legacyMarketingEnabled"};
// ParseGame refuses a member that is not listed here, so a new game option has to be added to this
// list as well as read there.
constexpr std::array<std::string_view, 7> GameMembers = {
    "gameId",         "secretKey", "minClientVersion", "gameSettings", "remoteSettings",
    "qualitySetting", "abTest"};

template <std::size_t N>
bool IsOneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    for (const std::string_view known : names) {
        if (known == name) {
            return true;
        }
    }
    return false;
}

[[noreturn]] void FailCatalog(const std::string& message) {
    throw std::runtime_error(message);
}

std::int64_t IntegerMember(const Json& object, std::string_view name, std::int64_t min,
                           std::int64_t max, const std::string& where) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_number_integer()) {
        FailCatalog(fmt::format("{}: \"{}\" must be an integer", where, name));
    }
    const auto value = JsonInteger(*found, min, max);
    if (!value) {
        FailCatalog(fmt::format("{}: \"{}\" must be between {} and {}", where, name, min, max));
    }
    return *value;
}

const Json* ObjectMember(const Json& object, std::string_view name, const std::string& where) {
    const auto found = object.find(name);
    if (found == object.end()) {
        return nullptr;
    }
    if (!found->is_object()) {
        FailCatalog(fmt::format("{}: \"{}\" must be a JSON object", where, name));
    }
    return &*found;
}

std::string GameSettingsJson(const Json& game, const std::string& where) {
    Json configured = Json::object();
    if (const Json* settings = ObjectMember(game, "gameSettings", where)) {
        configured = *settings;
    }
    for (const auto& [name, value] : configured.items()) {
        if (IsOneOf(TextSettings, name)) {
            if (!value.is_string()) {
                FailCatalog(fmt::format("{}: gameSettings \"{}\" must be a string", where, name));
            }
        } else if (IsOneOf(FlagSettings, name)) {
            if (!value.is_boolean()) {
                FailCatalog(
                    fmt::format("{}: gameSettings \"{}\" must be true or false", where, name));
            }
        } else if (name == "minClientVersion") {
            FailCatalog(fmt::format(
                "{}: \"minClientVersion\" belongs to the game, not to gameSettings", where));
        } else {
            FailCatalog(fmt::format("{}: gameSettings member \"{}\" is unknown", where, name));
        }
    }
    Json minClientVersion = 0;
    if (const auto found = game.find("minClientVersion"); found != game.end()) {
        if (!found->is_number() || found->get<double>() < 0) {
            FailCatalog(
                fmt::format("{}: \"minClientVersion\" must be a number of at least 0", where));
        }
        minClientVersion = *found;
    }
    Json answer = Json::object();
    for (const std::string_view name : TextSettings) {
        if (name == "appStoreId") {
            answer["minClientVersion"] = minClientVersion;
        }
        if (const auto found = configured.find(name); found != configured.end()) {
            answer[std::string(name)] = *found;
        }
    }
    for (const std::string_view name : FlagSettings) {
        answer[std::string(name)] = configured.value(name, false);
    }
    return answer.dump();
}

GameConfig ParseGame(const Json& game, std::size_t index) {
    std::string where = fmt::format("game #{}", index + 1);
    if (!game.is_object()) {
        FailCatalog(fmt::format("{}: must be a JSON object", where));
    }
    GameConfig config;
    config.gameId =
        IntegerMember(game, "gameId", 1, std::numeric_limits<std::int32_t>::max(), where);
    where = fmt::format("game {}", config.gameId);
    for (const auto& [name, value] : game.items()) {
        if (!IsOneOf(GameMembers, name)) {
            FailCatalog(fmt::format("{}: member \"{}\" is unknown", where, name));
        }
    }
    const auto key = game.find("secretKey");
    if (key == game.end() || !key->is_string() || key->get_ref<const std::string&>().empty()) {
        FailCatalog(fmt::format("{}: \"secretKey\" must be a non-empty string", where));
    }
    config.secretKeyDigest = GameConfig::DigestOf(key->get_ref<const std::string&>());
    config.gameSettingsJson = GameSettingsJson(game, where);
    const Json* remote = ObjectMember(game, "remoteSettings", where);
    config.remoteSettingsJson = remote ? remote->dump() : "{}";
    if (game.contains("qualitySetting")) {
        config.qualitySetting = IntegerMember(game, "qualitySetting", 1, 10, where);
    }
    if (const Json* abTest = ObjectMember(game, "abTest", where)) {
        const std::string abWhere = where + ": abTest";
        const std::int64_t id =
            IntegerMember(*abTest, "id", 1, std::numeric_limits<std::int32_t>::max(), abWhere);
        const std::int64_t groups = IntegerMember(
            *abTest, "groupCount", 1, std::numeric_limits<std::int32_t>::max(), abWhere);
        config.abTest = GameConfig::AbTest{id, groups};
    }
    return config;
}

}  // namespace

GameCatalog GameCatalog::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        FailCatalog(fmt::format("games file {}: cannot be read", file.string()));
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return Parse(text.str());
    } catch (const std::exception& e) {
        FailCatalog(fmt::format("games file {}: {}", file.string(), e.what()));
    }
}

GameCatalog GameCatalog::Parse(std::string_view jsonText) {
    JsonRefusal refusal = JsonRefusal::None;
    const std::optional<Json> parsed = ParseBoundedJson(jsonText, &refusal);
    if (!parsed) {
        FailCatalog(DescribeRefusal(refusal));
    }
    const Json& root = *parsed;
    const auto games = root.is_object() ? root.find("games") : root.end();
    if (!root.is_object() || games == root.end() || !games->is_array() || games->empty()) {
        FailCatalog("expected an object with a non-empty array \"games\"");
    }
    GameCatalog catalog;
    for (std::size_t i = 0; i < games->size(); ++i) {
        GameConfig game = ParseGame((*games)[i], i);
        const std::int64_t id = game.gameId;
        if (!catalog._games.emplace(id, std::move(game)).second) {
            FailCatalog(fmt::format("game {} is listed twice", id));
        }
    }
    return catalog;
}

// Returns null for an unknown id. Otherwise the pointer leads into the catalog, so the catalog has
// to outlive its use.
const GameConfig* GameCatalog::Find(std::int64_t gameId) const {
    const auto found = _games.find(gameId);
    return found == _games.end() ? nullptr : &found->second;
}

}  // namespace GmServer
