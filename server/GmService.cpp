#include "GmService.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ApiError.h"
#include "BoundedJson.h"
#include "FormFields.h"
#include "GameCatalog.h"
#include "JsonInteger.h"
#include "Storage.h"
#include "StorageError.h"
#include "UnixTime.h"

namespace GmServer {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();

[[noreturn]] void Reject(const std::string& message) {
    throw ApiError(ReturnCode::BadRequest, message);
}

// The JSON type keeps insertion order, so "ServerReturnCode" comes first and the members a handler
// adds follow it.
Json Accepted() {
    Json answer;
    answer["ServerReturnCode"] = 0;
    return answer;
}

// A missing member and one of the wrong type or range get the same refusal. The index counts from
// 0: a third record with "stepCount" -1 is reported as record 2, with the range 0 to 2147483647.
std::int64_t RecordInteger(const Json& record, std::string_view name, std::int64_t min,
                           std::int64_t max, std::size_t index) {
    const auto found = record.find(name);
    const auto value = found == record.end() ? std::nullopt : JsonInteger(*found, min, max);
    if (!value) {
        Reject(fmt::format("Progress record {}: \"{}\" must be an integer from {} to {}", index,
                           name, min, max));
    }
    return *value;
}

// A record id is up to 64 letters, digits, '-' or '_': what a device makes, and
// nothing that needs escaping in a log line or a query.
constexpr std::size_t MaxRecordIdLength = 64;

bool IsRecordId(const Json& value) {
    if (!value.is_string()) {
        return false;
    }
    const auto& text = value.get_ref<const std::string&>();
    return !text.empty() && text.size() <= MaxRecordIdLength &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
           });
}

std::optional<std::string> RecordId(const Json& record, std::size_t index) {
    const auto found = record.find("recordId");
    if (found == record.end()) {
        return std::nullopt;
    }
    if (!IsRecordId(*found)) {
        Reject(fmt::format(
            "Progress record {}: \"recordId\" must be 1 to {} letters, digits, '-' or '_'", index,
            MaxRecordIdLength));
    }
    return found->get<std::string>();
}

// The field's JSON text; one past the service's limits is refused by name.
Json ParseField(const FormFields& form, std::string_view name) {
    JsonRefusal refusal = JsonRefusal::None;
    std::optional<Json> value = ParseBoundedJson(form.Text(name), &refusal);
    if (refusal != JsonRefusal::None) {
        Reject(fmt::format("Field \"{}\" {}", name, DescribeRefusal(refusal)));
    }
    return value ? std::move(*value) : Json(Json::value_t::discarded);
}

std::vector<Storage::ProgressStep> ParseProgress(const Json& records) {
    if (!records.is_array()) {
        Reject("Field \"progress\" must be a JSON array of step records");
    }
    std::vector<Storage::ProgressStep> steps;
    steps.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Json& record = records[i];
        if (!record.is_object()) {
            Reject(fmt::format("Progress record {} must be a JSON object", i));
        }
        const auto name = record.find("stepName");
        if (name == record.end() || !name->is_string() ||
            name->get_ref<const std::string&>().empty()) {
            Reject(fmt::format("Progress record {}: \"stepName\" must be a non-empty string", i));
        }
        steps.push_back(
            {name->get<std::string>(), RecordInteger(record, "stepCount", 0, Int32Max, i),
             RecordInteger(record, "stepDuration", 0, Int32Max, i),
             RecordInteger(record, "status", Int32Min, Int32Max, i), RecordId(record, i)});
    }
    return steps;
}

}  // namespace

struct GmService::Route {
    std::string_view path;
    Answer (GmService::*handler)(const FormFields&, const GameConfig&);
};

GmService::GmService(const GameCatalog& games, Storage& storage)
    : _games(games), _storage(storage) {}

// The table has static storage, so the span and the pointers FindRoute returns stay valid after
// the call. A path is known to the service only through its row here.
std::span<const GmService::Route> GmService::Routes() {
    static constexpr std::array<Route, 8> Table = {{
        {"/initialize", &GmService::Initialize},
        {"/updateSession", &GmService::UpdateSession},
        {"/payment", &GmService::Payment},
        {"/updatePlayerPushAttributes", &GmService::UpdatePushAttributes},
        {"/updatePlayerAbTestAttributes", &GmService::UpdateAbTestAttributes},
        {"/updatePlayerAdvertiserId", &GmService::UpdateAdvertiserId},
        {"/updatePlayerProgress", &GmService::UpdateProgress},
        {"/performance", &GmService::Performance},
    }};
    return Table;
}

std::vector<std::string_view> GmService::Paths() {
    std::vector<std::string_view> paths;
    for (const Route& route : Routes()) {
        paths.push_back(route.path);
    }
    return paths;
}

const GmService::Route* GmService::FindRoute(std::string_view path) {
    for (const Route& route : Routes()) {
        if (route.path == path) {
            return &route;
        }
    }
    return nullptr;
}

bool GmService::IsKnownPath(std::string_view path) {
    return FindRoute(path) != nullptr;
}

boost::asio::awaitable<ServiceAnswer> GmService::Handle(std::string_view path,
                                                        std::string_view formBody) {
    const Route* route = FindRoute(path);
    if (!route) {
        co_return ServiceAnswer::Rejection(ReturnCode::UnknownPath, "Unknown path");
    }
    try {
        const FormFields form = FormFields::Parse(formBody);
        const GameConfig& game = Authenticate(form);
        form.Decimal("clientApiVersion");
        const Json answer = co_await (this->*route->handler)(form, game);
        co_return ServiceAnswer{200, answer.dump(), ReturnCode::Ok, {}};
    } catch (const ApiError& e) {
        co_return ServiceAnswer::Rejection(e.Code(), e.what());
    } catch (const StorageError& e) {
        ServiceAnswer answer = ServiceAnswer::Rejection(ReturnCode::RetryLater,
                                                        "Storage unavailable, try again later");
        answer.error = fmt::format("storage: {}", e.what());
        answer.storeFailed = true;
        co_return answer;
    } catch (const std::exception& e) {
        // A fault of ours: the client keeps its data on -1 and the log has the cause.
        ServiceAnswer answer =
            ServiceAnswer::Rejection(ReturnCode::RetryLater, "Internal error, try again later");
        answer.error = fmt::format("internal: {}", e.what());
        co_return answer;
    }
}

boost::asio::awaitable<bool> GmService::Healthy() {
    co_return co_await _storage.Answers();
}

// Returns the entry Find points to, not a copy, so the reference depends on the catalog. Unknown
// game and wrong key carry different codes, though HttpStatusOf gives 403 for both.
const GameConfig& GmService::Authenticate(const FormFields& form) const {
    const std::int64_t gameId = form.Integer("gameId", Int32Min, Int32Max);
    const std::string& secretKey = form.Text("secretKey");
    const GameConfig* game = _games.Find(gameId);
    if (!game) {
        throw ApiError(ReturnCode::UnknownGame, "Unknown game");
    }
    if (!game->SecretKeyMatches(secretKey)) {
        throw ApiError(ReturnCode::WrongSecretKey, "Wrong secret key");
    }
    return *game;
}

boost::asio::awaitable<std::int64_t> GmService::PlayerOf(const FormFields& form,
                                                         const GameConfig& game) {
    const std::int64_t playerId = form.Integer("playerId", 1, Int64Max);
    if (!co_await _storage.IsPlayerOfGame(playerId, game.gameId)) {
        throw ApiError(ReturnCode::UnknownPlayer, "Unknown player for this game");
    }
    co_return playerId;
}

GmService::Answer GmService::Initialize(const FormFields& form, const GameConfig& game) {
    Storage::Handshake handshake;
    handshake.gameId = game.gameId;
    handshake.platform = form.Integer("platform", Int32Min, Int32Max);
    handshake.environment = form.Integer("environment", Int32Min, Int32Max);
    handshake.deviceId = form.NonEmptyText("deviceId");
    handshake.userAge = form.Integer("userAge", Int32Min, Int32Max);
    handshake.lang = form.Text("lang");
    handshake.deviceModel = form.Text("deviceModel");
    handshake.deviceOs = form.Text("deviceOs");
    handshake.clientVersion = form.Decimal("clientVersion");
    handshake.advertiserId = form.OptionalText("advertiserId");
    handshake.refSource = form.OptionalText("refSource");
    handshake.adjustId = form.OptionalText("adjustId");
    const Storage::HandshakeResult player =
        co_await _storage.RecordHandshake(handshake, game.abTest);

    Json answer = Accepted();
    answer["playerId"] = player.playerId;
    if (game.abTest && player.abTestGroup) {
        answer["abTestId"] = game.abTest->id;
        answer["abTestGroup"] = *player.abTestGroup;
    }
    answer["gameSettings"] = game.gameSettingsJson;
    answer["serverTime"] = UnixTimeMs();
    answer["settings"] = game.remoteSettingsJson;
    if (game.qualitySetting) {
        answer["qualitySetting"] = *game.qualitySetting;
    }
    co_return answer;
}

GmService::Answer GmService::UpdateSession(const FormFields& form, const GameConfig& game) {
    Storage::Session session;
    session.playerId = co_await PlayerOf(form, game);
    session.durationSeconds = form.Integer("duration", 0, Int32Max);
    const bool counts =
        form.Has("rewardedWatched") || form.Has("interstitialWatched") || form.Has("bannerWatched");
    if (counts == form.Has("impressionData")) {
        Reject(
            "Expected either \"rewardedWatched\", \"interstitialWatched\" and \"bannerWatched\" "
            "or \"impressionData\"");
    }
    if (counts) {
        session.rewardedWatched = form.Integer("rewardedWatched", 0, Int32Max);
        session.interstitialWatched = form.Integer("interstitialWatched", 0, Int32Max);
        session.bannerWatched = form.Integer("bannerWatched", 0, Int32Max);
    } else {
        const Json impressions = ParseField(form, "impressionData");
        const auto list =
            impressions.is_object() ? impressions.find("impressionDataList") : impressions.end();
        if (!impressions.is_object() || list == impressions.end() || !list->is_array()) {
            Reject(
                "Field \"impressionData\" must be a JSON object with an array "
                "\"impressionDataList\"");
        }
        session.impressionData = impressions.dump();
    }
    co_await _storage.AddSession(session);
    co_return Accepted();
}

GmService::Answer GmService::Payment(const FormFields& form, const GameConfig& game) {
    Storage::Payment payment;
    payment.playerId = co_await PlayerOf(form, game);
    payment.isSubscription = form.Flag("isSubscription");
    payment.receipt = form.NonEmptyText("receipt");
    if (form.Has("price")) {
        payment.price = form.Decimal("price");
    }
    payment.currency = form.OptionalText("currency");
    payment.userInitiated = form.Flag("userInitiated");
    Json answer = Accepted();
    answer["paymentId"] = co_await _storage.AddPayment(payment);
    co_return answer;
}

GmService::Answer GmService::UpdatePushAttributes(const FormFields& form, const GameConfig& game) {
    const std::int64_t playerId = co_await PlayerOf(form, game);
    co_await _storage.SetPushToken(playerId, form.NonEmptyText("pushToken"));
    co_return Accepted();
}

GmService::Answer GmService::UpdateAbTestAttributes(const FormFields& form,
                                                    const GameConfig& game) {
    const std::int64_t playerId = co_await PlayerOf(form, game);
    co_await _storage.SetAbTestAttributes(playerId, form.Integer("abTestId", Int32Min, Int32Max),
                                          form.Integer("abTestGroup", Int32Min, Int32Max));
    co_return Accepted();
}

GmService::Answer GmService::UpdateAdvertiserId(const FormFields& form, const GameConfig& game) {
    const std::int64_t playerId = co_await PlayerOf(form, game);
    co_await _storage.SetAdvertiserId(playerId, form.NonEmptyText("advertiserId"));
    co_return Accepted();
}

GmService::Answer GmService::UpdateProgress(const FormFields& form, const GameConfig& game) {
    const std::int64_t playerId = co_await PlayerOf(form, game);
    co_await _storage.AddProgress(playerId, ParseProgress(ParseField(form, "progress")));
    co_return Accepted();
}

GmService::Answer GmService::Performance(const FormFields& form, const GameConfig& game) {
    Storage::Performance report;
    report.gameId = game.gameId;
    report.deviceModel = form.Text("deviceModel");
    report.deviceOs = form.Text("deviceOs");
    report.qualitySetting = form.Integer("qualitySetting", Int32Min, Int32Max);
    report.initialFps = form.Integer("initialFps", Int32Min, Int32Max);
    report.finalFps = form.Integer("finalFps", Int32Min, Int32Max);
    co_await _storage.AddPerformance(report);
    co_return Accepted();
}

}  // namespace GmServer
