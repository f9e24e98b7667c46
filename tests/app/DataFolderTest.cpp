#include <gtest/gtest.h>

#include <fstream>

#include "app/common/DataFolder.h"
#include "support/TempDir.h"

namespace {

using BrixelApp::DataFolder;

TEST(DataFolder, CreatesAMissingFolderAndLeavesNothingOfItsCheckBehind) {
    TestSupport::TempDir temp;
    const std::filesystem::path folder = temp.Path() / "a" / "b";
    EXPECT_EQ(DataFolder::Prepare(folder), "");
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // Again, now that it exists.
    EXPECT_EQ(DataFolder::Prepare(folder), "");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(DataFolder, SaysWhyAFolderCannotBeUsed) {
    TestSupport::TempDir temp;
    const std::filesystem::path file = temp.Path() / "file";
    std::ofstream(file) << "not a folder";
    for (const std::filesystem::path& folder : {file, file / "below"}) {
        EXPECT_TRUE(DataFolder::Prepare(folder).starts_with("cannot create the data directory " +
                                                            folder.string() + ": "))
            << DataFolder::Prepare(folder);
    }
}

}  // namespace
