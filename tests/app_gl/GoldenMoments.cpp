/*
 * Keeps the list of golden moments: reads it from JSON, writes it back, tells which window each
 * moment is drawn in and turns stage names into checks on the scene. A window of 0 by 0 on a
 * moment stands for the file's own window, in memory and, by being left out, in the file. Blessing
 * reads the list, changes the times and writes it again.
 */
#include "app_gl/GoldenMoments.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app_gl/GameStages.h"

namespace WindowTests {

// Parsing is told not to throw, so a missing or broken file gives a discarded value; the first
// at() on it then throws, and the catch below reports it like a missing member. `error` is left
// untouched on success, so the caller passes it in empty.
GoldenMoments GoldenMoments::Read(const std::filesystem::path& path, std::string& error) {
    std::ifstream file(path);
    const nlohmann::json data = nlohmann::json::parse(file, nullptr, false);
    GoldenMoments read;
    try {
        read.seed = data.at("seed").get<uint32_t>();
        read.window = {data.at("window").at(0).get<int>(), data.at("window").at(1).get<int>()};
        for (const nlohmann::json& moment : data.at("moments")) {
            // The reference holds only until the next emplace_back, which may move the elements.
            Moment& added = read.moments.emplace_back(Moment{moment.at("name").get<std::string>(),
                                                             moment.at("shows").get<std::string>(),
                                                             moment.at("at").get<double>()});
            if (moment.contains("window")) {
                added.window = {moment["window"].at(0).get<int>(),
                                moment["window"].at(1).get<int>()};
            }
            // Refused here because the golden test calls the stage it looks up without a null
            // check.
            if (StageNamed(read.moments.back().shows) == nullptr) {
                error = fmt::format("{}: no stage is called '{}'", path.string(),
                                    read.moments.back().shows);
                return {};
            }
        }
    } catch (const nlohmann::json::exception& e) {
        error = fmt::format("{} cannot be read: {}", path.string(), e.what());
        return {};
    }
    // One fight is stepped forward from moment to moment, so the times must rise.
    std::sort(read.moments.begin(), read.moments.end(),
              [](const Moment& a, const Moment& b) { return a.at < b.at; });
    return read;
}

// The ordered JSON type writes members in the order they are added, where the plain one would sort
// them by key.
void GoldenMoments::Write(const std::filesystem::path& path) const {
    nlohmann::ordered_json data;
    data["seed"] = seed;
    data["window"] = {window.x, window.y};
    // Set as an array up front, so that an empty list is written as [] and not null.
    data["moments"] = nlohmann::ordered_json::array();
    for (const Moment& moment : moments) {
        nlohmann::ordered_json entry = {
            {"name", moment.name}, {"shows", moment.shows}, {"at", moment.at}};
        if (moment.window != glm::ivec2{0}) {
            entry["window"] = {moment.window.x, moment.window.y};
        }
        data["moments"].push_back(entry);
    }
    std::ofstream(path) << data.dump(2) << '\n';
}

glm::ivec2 GoldenMoments::WindowOf(const Moment& moment) const {
    return moment.window != glm::ivec2{0} ? moment.window : window;
}

// Returns copies in list order; changing them does not change `moments`.
std::vector<GoldenMoments::Moment> GoldenMoments::In(glm::ivec2 size) const {
    std::vector<Moment> in;
    std::copy_if(moments.begin(), moments.end(), std::back_inserter(in),
                 [&](const Moment& moment) { return WindowOf(moment) == size; });
    return in;
}

// Each window is listed once, in order of first use. With file window A and moments in B, A, B the
// result is A, B. A is there even if no moment uses it.
std::vector<glm::ivec2> GoldenMoments::Windows() const {
    std::vector<glm::ivec2> windows{window};
    for (const Moment& moment : moments) {
        if (std::find(windows.begin(), windows.end(), WindowOf(moment)) == windows.end()) {
            windows.push_back(WindowOf(moment));
        }
    }
    return windows;
}

// The table is built on the first call and then shared. Lambdas fit in it because they capture
// nothing and so convert to plain function pointers.
GoldenMoments::Stage GoldenMoments::StageNamed(const std::string& name) {
    static const std::map<std::string, Stage> stages = {
        {"ActionBar",
         [](const Engine::Scene& scene) { return GameStages::ShownMoveButton(scene).has_value(); }},
        {"GaugeSwinging", &GameStages::GaugeSwinging},
        {"HitSpark", &GameStages::HitSparkShown},
        {"CoinsInFlight", &GameStages::CoinsInFlight},
        {"Knockout", &GameStages::KnockoutHeld},
        {"LevelFourActionBar",
         [](const Engine::Scene& scene) {
             // Without the level's name, the action bar of an earlier level would already match.
             return GameStages::LevelShown() == "Level_4" &&
                    GameStages::ShownMoveButton(scene).has_value();
         }},
    };
    auto it = stages.find(name);
    return it != stages.end() ? it->second : nullptr;
}

}  // namespace WindowTests
