/*
 * Checks where remote variables and typed lookups get their values: from a handshake answer, from
 * the copy stored under "settings", or from the caller's default. Some tests bring up the
 * controller against the scripted server, others store the text and call InitializeInOfflineMode
 * on the provider directly. Answers and stored settings have to be in place before either step.
 * Variables created earlier are then updated by the provider, while one created later reads its
 * value at once.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/remote_settings/BrixGmRemoteSettings.h"
#include "backend/remote_settings/RemoteVariable.h"
#include "backend/support/BackendFixture.h"
#include "engine/settings/Settings.h"

namespace {

using BrixelGM::BrixGm;
using BrixelGM::RemoteSettings::BrixGmRemoteSettings;
using BrixelGM::RemoteSettings::RemoteBool;
using BrixelGM::RemoteSettings::RemoteInt;
using BrixelGM::RemoteSettings::RemoteString;
using Engine::LogChannel;

class RemoteSettingsTest : public BackendTestSupport::BackendFixture {
protected:
    // Settings delivered by a handshake, through the controller.
    void Handshake(const std::string& settingsJson) {
        // The settings travel as a JSON string inside the JSON answer, so their text has to be
        // quoted and escaped first.
        server.SetDefault("/initialize",
                          {200, HandshakeAnswer("\"settings\":" + AsJsonString(settingsJson))});
        CreateController();
        ASSERT_TRUE(RunUntil([] { return BrixelGM::BrixGmControllerBase::IsInitialized(); }));
    }
    BrixGmRemoteSettings& provider() {
        // The cast is unchecked: it relies on the fixture's provider being a BrixGmRemoteSettings.
        return static_cast<BrixGmRemoteSettings&>(BrixGm::RemoteSettings());
    }
};

TEST_F(RemoteSettingsTest, VariablesTakeTheBackendValuesAndKeepDefaultsForMissingKeys) {
    // Both variables exist before the handshake, so 5 can only reach the first through an update;
    // the second has no key in the answer and keeps its 1.
    RemoteInt interval("idfaAuthorizationInterval", 3);
    RemoteInt threshold("idfaAuthorizationInitialThreshold", 1);
    int updates = 0;
    interval.ValueUpdated.Add([&] { ++updates; });
    Handshake(R"({"idfaAuthorizationInterval":5,"flag":1,"title":"Fight!"})");

    EXPECT_EQ(static_cast<int>(interval), 5);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(interval.IsUpdated);
    EXPECT_EQ(static_cast<int>(threshold), 1);
    EXPECT_TRUE(logs.Contains(
        LogChannel::Error,
        "Key: 'idfaAuthorizationInitialThreshold' does not exist in JexRemoteSettings."));

    RemoteBool flag("flag", true);          // created after arrival: reads at once
    EXPECT_FALSE(static_cast<bool>(flag));  // 1 does not read as a boolean
    RemoteString title("title", "");
    EXPECT_EQ(title.Value(), "Fight!");
    // The text is stored exactly as received, which is what a later offline launch reads back.
    EXPECT_EQ(Engine::Settings::GetString("settings"),
              R"({"idfaAuthorizationInterval":5,"flag":1,"title":"Fight!"})");
}

TEST_F(RemoteSettingsTest, OfflineFirstLaunchInitializesWithoutSettingsOneFixedStepLater) {
    platform->SetInternetReachability(Engine::NetworkReachability::NotReachable);
    RemoteInt interval("idfaAuthorizationInterval", 3);
    std::vector<bool> initialized;
    BrixGm::RemoteSettings().Initialized.Add([&](bool ok) { initialized.push_back(ok); });
    CreateController();
    RunFrames(1);  // first frame: offline, nothing stored
    EXPECT_FALSE(BrixGm::RemoteSettings().IsInitialized);
    RunFor(0.05);
    // Comparing the whole list shows that the event fired once only, with false.
    EXPECT_EQ(initialized, (std::vector<bool>{false}));
    EXPECT_EQ(static_cast<int>(interval), 3);
    EXPECT_FALSE(BrixelGM::BrixGmControllerBase::Instance()->IsUpdateRequired().has_value());
}

TEST_F(RemoteSettingsTest, StoredSettingsServeOfflineAndWhenTheAnswerHasNone) {
    Engine::Settings::SetString("settings", R"({"idfaAuthorizationInterval":9})");
    RemoteInt interval("idfaAuthorizationInterval", 3);
    // The handshake succeeds but carries no "settings": the stored ones apply.
    server.SetDefault("/initialize", {200, HandshakeAnswer()});
    // The stored 9 must win over the default 3 although the handshake itself succeeded.
    CreateController();
    ASSERT_TRUE(RunUntil([] { return BrixelGM::BrixGmControllerBase::IsInitialized(); }));
    EXPECT_TRUE(BrixGm::IsInitialized());
    EXPECT_EQ(static_cast<int>(interval), 9);
}

TEST_F(RemoteSettingsTest, LookupsFollowTheirTypes) {
    Engine::Settings::SetString(
        "settings",
        R"({"i":"12","f":2.5,"b":"TRUE","bad":"x","s":7,"o":{"k":1},"a":[1,"2","x"],"na":5,"none":[ "x" ]})");
    // The stored text already holds "i", but lookups ignore it until the provider has been
    // initialized.
    EXPECT_EQ(provider().GetInt("i", 1), 1);  // nothing received yet: defaults
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "JexRemoteSettings did NOT received!"));
    provider().InitializeInOfflineMode();

    // Numbers written as strings are parsed, so "12" reads as 12, and further down the number 7
    // reads as the string "7".
    EXPECT_EQ(provider().GetInt("i", 1), 12);
    EXPECT_FLOAT_EQ(provider().GetFloat("f", 1.0f), 2.5f);
    EXPECT_TRUE(provider().GetBool("b", false));
    EXPECT_EQ(provider().GetInt("bad", 1), 0);  // unparsable: zero, not the default
    EXPECT_EQ(provider().GetInt("missing", 4), 4);
    EXPECT_EQ(provider().GetString("s", ""), "7");
    EXPECT_EQ(provider().GetObject("o", nullptr)["k"], 1);
    // Elements are converted one at a time: 1 stays, "2" becomes 2, and "x" is dropped without
    // spoiling the rest.
    EXPECT_EQ(provider().GetArray<int>("a", {9}), (std::vector<int>{1, 2}));
    // When no element survives the conversion, the default list is returned instead of an empty
    // one.
    EXPECT_EQ(provider().GetArray<int>("none", {9}), (std::vector<int>{9}));
    EXPECT_EQ(provider().GetArray<int>("na", {9}), (std::vector<int>{9}));
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "Incoming object is NOT list!!!!"));
}

TEST_F(RemoteSettingsTest, AVariableWithoutKeyIsAConstant) {
    RemoteInt constant("", 8);
    Engine::Settings::SetString("settings", R"({"":1})");
    provider().InitializeInOfflineMode();
    EXPECT_EQ(static_cast<int>(constant), 8);
    // The variable left no handler on the event, so a later delivery cannot change it either.
    EXPECT_EQ(provider().RemoteSettingsReceived.Count(), 0u);
}

}  // namespace
