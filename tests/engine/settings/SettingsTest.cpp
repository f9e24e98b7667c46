/*
 * Checks that the static Settings calls keep their data in settings.db inside DataDirectory, and
 * how that folder is chosen: an explicit Set wins, otherwise the platform decides. Both are
 * process-wide state, so the tests use StaticState::ResetAll to forget a chosen folder and a
 * scoped helper to put environment variables back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/StaticState.h"
#include "engine/platform/FakePlatform.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/Settings.h"
#include "support/TempDir.h"

using Engine::DataDirectory;
using Engine::Settings;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    // A null value unsets the variable. The name is kept as a pointer, so it must outlive the
    // object, as a literal does.
    ScopedEnvironment(const char* name, const char* value) : _name(name) {
        if (const char* previous = std::getenv(name)) {
            // Copied, because the setenv below may invalidate the pointer getenv returned.
            _previous = previous;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (_previous) {
            setenv(_name, _previous->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    const char* _name;
    // Empty optional means the variable was not set, which differs from set to an empty string.
    std::optional<std::string> _previous;
};

TEST(Settings, FacadeOpensSettingsDbInTheDataDirectoryAndResetClosesIt) {
    TestSupport::TempDir dir;
    // Neither folder exists yet; the first write has to create both.
    const fs::path data = dir.Path() / "nested" / "data";
    DataDirectory::Set(data);
    ASSERT_TRUE(Settings::SetInt("gmIsFirstTime", 0));
    ASSERT_TRUE(Settings::SetString("gmDeviceId", "abc"));
    EXPECT_EQ(Settings::Store().Path(), data / "settings.db");
    EXPECT_TRUE(fs::exists(data / "settings.db"));

    Engine::StaticState::ResetAll();
    // The reset forgot the folder too, so it is set again before the file can be found.
    DataDirectory::Set(data);
    EXPECT_TRUE(Settings::HasKey("gmIsFirstTime"));
    EXPECT_EQ(Settings::GetString("gmDeviceId"), "abc");
    EXPECT_TRUE(Settings::DeleteKey("gmDeviceId"));
    EXPECT_EQ(Settings::GetString("gmDeviceId", "gone"), "gone");
    Settings::Close();
}

TEST(DataDirectory, IsThePlatformsDataFolderUnlessSet) {
    auto platform = std::make_unique<Engine::FakePlatform>();
    platform->SetDataFolder("/platform/data");
    Engine::Platform::SetCurrent(std::move(platform));
    EXPECT_EQ(DataDirectory::Path(), fs::path("/platform/data"));
    DataDirectory::Set("/explicit");
    EXPECT_EQ(DataDirectory::Path(), fs::path("/explicit"));
}

// On Linux (the default platform here).
TEST(DataDirectory, FollowsXdgThenHomeUnlessSet) {
    {
        ScopedEnvironment xdg("XDG_DATA_HOME", "/xdg/data");
        EXPECT_EQ(DataDirectory::Path(), fs::path("/xdg/data/brixel-fight"));
    }
    {
        // A relative path is passed over, and the folder under HOME is used.
        ScopedEnvironment xdg("XDG_DATA_HOME", "relative/ignored");
        ScopedEnvironment home("HOME", "/home/player");
        EXPECT_EQ(DataDirectory::Path(), fs::path("/home/player/.local/share/brixel-fight"));
        DataDirectory::Set("/explicit");
        EXPECT_EQ(DataDirectory::Path(), fs::path("/explicit"));
        Engine::StaticState::ResetAll();
        EXPECT_EQ(DataDirectory::Path(), fs::path("/home/player/.local/share/brixel-fight"));
    }
}

}  // namespace
