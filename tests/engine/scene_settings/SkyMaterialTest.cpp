/*
 * Loads sky materials from JSON assets in a data folder beside this source, and checks their
 * values, the single error logged for each bad file, and how a level puts its sky into the render
 * settings. A test component reads a sky reference from its level and installs it on waking, so
 * instantiating a level runs the whole path from file to settings. The fixture points the asset
 * root at the data folder before each test body. Errors are checked through the captured log,
 * which has to be cleared between cases that count lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <glm/geometric.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene_settings/RenderSettings.h"
#include "engine/scene_settings/SkyMaterial.h"
#include "engine/scene_settings/SkyMaterialRef.h"
#include "support/EngineFixture.h"
#include "support/VectorExpect.h"

namespace {

using Engine::LogChannel;
using Engine::RenderSettings;
using Engine::SkyMaterial;

// A level that installs its sky, as the game's levels do.
class SkyLevel : public Engine::Component {
public:
    // The string is the key looked up in the level's data, and the load error below quotes it as
    // field "_skybox".
    static Engine::FieldList<SkyLevel> Fields() {
        return Engine::FieldList<SkyLevel>().Add("_skybox", &SkyLevel::_skybox);
    }
    Engine::SkyMaterialRef _skybox;

protected:
    void OnWake() override { RenderSettings::SetSkybox(_skybox.Get()); }
};

// Initialising this constant is what registers the type, so the name is known before a test
// instantiates a level.
const bool kSkyMaterialTestRegistered = Engine::ComponentRegistry::Register<SkyLevel>("Test.Level");

std::filesystem::path DataRoot() {
    // Built from the source path, so the assets are read from the source tree and not from the
    // build folder.
    return std::filesystem::path(__FILE__).parent_path() /
           "data";
}

class SkyMaterialTest : public TestSupport::EngineFixture {
protected:
    // Runs after the base fixture is built and before each test body; a test may still set another
    // root, as the oversized file test does.
    SkyMaterialTest() { Engine::Assets::SetRoot(DataRoot()); }

    std::vector<std::string> Errors() const { return logs.Texts(LogChannel::Error); }
};

using TestSupport::ExpectNear;

TEST_F(SkyMaterialTest, LoadsItsFieldsOnceByResourcePath) {
    auto sky = SkyMaterial::Load("Skies/Arena");
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(Errors().empty());
    // Hex channels are bytes divided by 255: 0x3A is 58, so red is about 0.227.
    ExpectNear(sky->TopColor(), {0x3A / 255.0f, 0x6F / 255.0f, 0xD8 / 255.0f, 1.0f}, 1e-6f);
    ExpectNear(sky->HorizonColor(), {0.75f, 0.85f, 0.95f, 1.0f}, 1e-6f);
    ExpectNear(sky->BottomColor(), {0x5A / 255.0f, 0x50 / 255.0f, 0x46 / 255.0f, 0x80 / 255.0f},
               1e-6f);
    // (0, -0.6, 0.8) has length 1, as 0.36 + 0.64 = 1. The length of the difference bounds the
    // error of all three components at once.
    EXPECT_NEAR(glm::length(sky->SunDirection() - glm::vec3(0, -0.6f, 0.8f)), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(sky->FogDensity(), 0.02f);
    // A second load has to give back the same object, not an equal copy.
    EXPECT_EQ(SkyMaterial::Load("Skies/Arena"), sky);
}

TEST_F(SkyMaterialTest, ALevelInstallsItsSkyForTheRenderer) {
    EXPECT_EQ(RenderSettings::Skybox(), nullptr);
    ASSERT_NE(Engine::Assets::Instantiate("Levels/Level_1"), nullptr);
    ASSERT_NE(RenderSettings::Skybox(), nullptr);
    EXPECT_EQ(RenderSettings::Skybox(), SkyMaterial::Load("Skies/Arena"));

    RenderSettings::SetAmbientSkyColor({0.1f, 0.2f, 0.3f, 1.0f});
    EXPECT_EQ(RenderSettings::AmbientSkyColor(), glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
    // Taken while the level's scene is current, so its settings can still be reached by name once
    // another runtime takes over.
    const Engine::Scene& levelScene = Engine::Scene::Current();
    {
        // The settings are the scene's: another starts with none of them.
        Engine::Runtime other(std::make_unique<Engine::FakeClock>());
        EXPECT_EQ(RenderSettings::Skybox(), nullptr);
        EXPECT_NE(RenderSettings::AmbientSkyColor(), glm::vec4(0.1f, 0.2f, 0.3f, 1.0f));
        EXPECT_EQ(RenderSettings::Of(other.GetScene()).skybox, nullptr);
        EXPECT_EQ(RenderSettings::Of(levelScene).skybox, SkyMaterial::Load("Skies/Arena"));
    }
    // With the other runtime gone, the level's scene is current again and its sky is untouched.
    EXPECT_EQ(RenderSettings::Skybox(), SkyMaterial::Load("Skies/Arena"));
}

TEST_F(SkyMaterialTest, AFaultySkyGivesOneClearErrorLineAndNoSky) {
    struct Case {
        const char* path;
        // Only the telling part of the message; the rest of the line is free to change.
        const char* fragment;
    };
    const Case cases[] = {
        {"Skies/Missing", "SkyMaterial: Skies/Missing.json: no such asset"},
        {"Skies/Bad/HexDigits", "field \"_topColor\": expected a colour \"#RRGGBB\""},
        {"Skies/Bad/ShortColor", "field \"_horizonColor\": expected an array of 4 numbers"},
        {"Skies/Bad/NegativeColor", "field \"_bottomColor\": colour channels are 0 or more"},
        {"Skies/Bad/NoSun", "field \"_sunDirection\": a direction of length 0"},
        {"Skies/Bad/ThickFog", "field \"_fogDensity\": fog density lies in 0..1"},
        {"Skies/Bad/Misspelt", "field \"_topColour\": unknown field"},
        {"Skies/Bad/NotJson", "Skies/Bad/NotJson.json: is not JSON"},
        {"Skies/Bad/Array", "expected an object of fields"},
        {"../scene_settings/data/Skies/Arena", "refused: a \"..\" segment"},
        {"Skies/\nArena", "Skies/\\x0aArena.json: refused: a control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Without this, errors of earlier cases would add to the count of exactly one.
        logs.Clear();
        EXPECT_EQ(SkyMaterial::Load(c.path), nullptr);
        auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
        // Matters most for the path holding a raw newline: the message has to write it as \x0a to
        // stay one line.
        EXPECT_EQ(errors[0].find('\n'), std::string::npos);
    }
}

TEST_F(SkyMaterialTest, AnOversizedFileIsRefusedUnread) {
    auto root = tempDir.Path() / "assets";
    std::filesystem::create_directories(root / "Skies");
    // The padding alone is MaxFileBytes long and the JSON around it adds 24 bytes, so size is the
    // only objection to an otherwise well-formed file. The temporary stream closes at the end of
    // the statement, before the load.
    std::ofstream(root / "Skies" / "Huge.json")
        << "{\"_topColor\": \"#FFFFFF\"" << std::string(SkyMaterial::MaxFileBytes, ' ') << "}";
    Engine::Assets::SetRoot(root);
    EXPECT_EQ(SkyMaterial::Load("Skies/Huge"), nullptr);
    EXPECT_TRUE(logs.Contains(LogChannel::Error, "Skies/Huge.json: is larger than 64 KiB"));
}

TEST_F(SkyMaterialTest, ALevelNamingASkyThatDoesNotLoadDoesNotLoad) {
    EXPECT_EQ(Engine::Assets::Instantiate("Levels/Cloudless"), nullptr);
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    // The reasons nest in one line: the level's field, the sky it names, then why that asset
    // failed.
    EXPECT_NE(errors[0].find("field \"_skybox\": sky material \"Skies/Missing\" does not load: "
                             "Skies/Missing.json: no such asset"),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(RenderSettings::Skybox(), nullptr);
}

}  // namespace
