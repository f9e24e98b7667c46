#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/gm_demo/SecretKeySource.h"
#include "support/TempDir.h"

namespace {

using GmDemo::SecretKeySource;

class SecretKeySourceTest : public testing::Test {
protected:
    std::filesystem::path KeyFile(const std::string& content) {
        std::filesystem::path path = temp.Path() / "key";
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    TestSupport::TempDir temp;
};

TEST_F(SecretKeySourceTest, TakesTheEnvironmentOrANamedFileWithoutItsLineBreak) {
    auto fromEnvironment = SecretKeySource::Read(std::nullopt, "env-key");
    EXPECT_EQ(fromEnvironment.error, "");
    EXPECT_EQ(fromEnvironment.key, "env-key");

    // A file named on the command line is the caller's explicit choice.
    auto fromFile = SecretKeySource::Read(KeyFile("file-key\r\n"), "env-key");
    EXPECT_EQ(fromFile.error, "");
    EXPECT_EQ(fromFile.key, "file-key");
}

TEST_F(SecretKeySourceTest, NoKeyIsAnErrorThatNeverShowsAKey) {
    struct Case {
        std::optional<std::filesystem::path> file;
        const char* environment;
        std::string error;
        bool missing;
    };
    const std::vector<Case> cases = {
        {std::nullopt, nullptr, "no secret key: set BRIXGM_SECRET_KEY or pass --secret-key-file",
         true},
        {std::nullopt, "", "no secret key: set BRIXGM_SECRET_KEY or pass --secret-key-file", true},
        {KeyFile(" \n"), "env-key", "the secret key file " + KeyFile(" \n").string() + " is empty",
         false},
        {temp.Path() / "absent", "env-key",
         "cannot read the secret key file " + (temp.Path() / "absent").string() +
             ": No such file or directory",
         false},
    };
    for (const Case& c : cases) {
        auto outcome = SecretKeySource::Read(c.file, c.environment);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.missing, c.missing) << c.error;
        EXPECT_EQ(outcome.error.find("env-key"), std::string::npos);
    }
}

TEST_F(SecretKeySourceTest, ForgetsTheVariableSoThatChildProcessesDoNotInheritIt) {
    setenv(SecretKeySource::EnvironmentVariable, "process-key", 1);
    auto outcome = SecretKeySource::ReadAndForget(std::nullopt);
    EXPECT_EQ(outcome.key, "process-key");
    EXPECT_EQ(std::getenv(SecretKeySource::EnvironmentVariable), nullptr);
}

}  // namespace
