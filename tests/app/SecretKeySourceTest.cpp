/*
 * Checks where the secret key is taken from, what is reported when there is none, and that the
 * process environment no longer holds it afterwards. Read is given both sources as arguments, so
 * its cases leave the real environment alone. ReadAndForget works on the real variable, so that
 * test places an entry of its own there first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/common/SecretKeySource.h"
#include "support/TempDir.h"

namespace {

using BrixelApp::SecretKeySource;

class SecretKeySourceTest : public testing::Test {
protected:
    // Every call writes the same path, so a later call replaces the content of an earlier one.
    std::filesystem::path KeyFile(const std::string& content) {
        std::filesystem::path path = temp.Path() / "key";
        // Binary mode keeps the bytes as given, and the unnamed stream is closed at the end of
        // this statement, before anyone reads the file.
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
        // True only when neither source was given. A named file that is empty or unreadable is a
        // different error, and the environment's key is not used in its place.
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

// The entry is a buffer of the test's own, as the block the kernel fills at exec is
// the process's: its bytes must be blank afterwards, not only out of the list.
TEST_F(SecretKeySourceTest, BlanksTheVariableWhereItLiesAndForgetsIt) {
    // The variable must be blanked even when the key comes from a file and the variable's value is
    // not used.
    for (const bool withKeyFile : {false, true}) {
        std::string entry = std::string(SecretKeySource::EnvironmentVariable) + "=process-key";
        const std::string before = entry;
        // putenv puts this very buffer into the environment, where setenv would store a copy, so
        // the blanking can be seen in entry itself.
        putenv(entry.data());
        auto outcome = SecretKeySource::ReadAndForget(
            withKeyFile ? std::optional(KeyFile("file-key")) : std::nullopt);
        EXPECT_EQ(outcome.key, withKeyFile ? "file-key" : "process-key");
        EXPECT_EQ(std::getenv(SecretKeySource::EnvironmentVariable), nullptr);
        // The name and the equals sign stay, and the 11 characters of process-key become 11 zero
        // bytes.
        EXPECT_EQ(entry, std::string(SecretKeySource::EnvironmentVariable) + "=" +
                             std::string(before.size() - entry.find('=') - 1, '\0'));
    }
}

}  // namespace
