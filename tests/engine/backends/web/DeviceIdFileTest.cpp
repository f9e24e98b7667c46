/*
 * Checks that a device keeps one id across loads: the first load makes and stores it, later ones
 * read it back. Content that is no id is replaced with a warning, and a path that cannot be
 * written still yields a usable id, with an error. Each case works in its own temporary folder and
 * sets up the log capture before loading, so that the messages are caught.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/backends/web/DeviceIdFile.h"
#include "engine/log/LogCapture.h"
#include "support/TempDir.h"

using Engine::DeviceIdFile;
using Engine::LogCapture;
using Engine::LogChannel;

namespace {

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// load reads it.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(DeviceIdFile, IsMadeOnceAndThenReadBack) {
    TestSupport::TempDir dir;
    LogCapture log;
    // The `nested` folder does not exist yet, so the load has to create it as well.
    const auto file = dir.Path() / "nested" / "device-id";

    const DeviceIdFile::Loaded first = DeviceIdFile::LoadOrCreate(file);
    EXPECT_TRUE(first.created);
    EXPECT_TRUE(DeviceIdFile::IsDeviceId(first.id)) << first.id;

    const DeviceIdFile::Loaded again = DeviceIdFile::LoadOrCreate(file);
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.id, first.id);

    TestSupport::TempDir otherDevice;
    EXPECT_NE(DeviceIdFile::LoadOrCreate(otherDevice.Path() / "device-id").id, first.id);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(DeviceIdFile, AFileHoldingNoIdIsReplacedWithAWarning) {
    const std::string valid(64, 'a');
    // Most entries are near misses of 64 lowercase characters: one too short, one too long, the
    // wrong case, and a megabyte of the right letter.
    for (const std::string& stored :
         {std::string(""), std::string("not an id"), valid.substr(0, 63), valid + "0",
          std::string(64, 'A'), std::string(1 << 20, 'a')}) {
        TestSupport::TempDir dir;
        LogCapture log;
        const auto file = dir.Path() / "device-id";
        Write(file, stored);

        const DeviceIdFile::Loaded loaded = DeviceIdFile::LoadOrCreate(file);
        EXPECT_TRUE(loaded.created) << stored.substr(0, 80);
        EXPECT_TRUE(DeviceIdFile::IsDeviceId(loaded.id));
        EXPECT_TRUE(log.Contains(LogChannel::Warning, "holds no device id"));
        // A second load returning the same id proves that the replacement was written, not just
        // handed out.
        EXPECT_EQ(DeviceIdFile::LoadOrCreate(file).id, loaded.id);
    }
}

TEST(DeviceIdFile, AnUnwritableFolderGivesAnIdForThisRunWithAnError) {
    TestSupport::TempDir dir;
    LogCapture log;
    // An ordinary file stands where a folder is needed, so creating the path fails whatever the
    // permissions are.
    Write(dir.Path() / "a-file", "x");
    const DeviceIdFile::Loaded loaded = DeviceIdFile::LoadOrCreate(dir.Path() / "a-file" / "id");
    EXPECT_TRUE(DeviceIdFile::IsDeviceId(loaded.id));
    EXPECT_TRUE(log.Contains(LogChannel::Error, "lasts for this run only"));
}

}  // namespace
