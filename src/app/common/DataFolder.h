#pragma once

#include <filesystem>
#include <string>

namespace BrixelApp {

// The folder where the device's settings live must take new files: the settings
// store writes there on nearly every step, and a folder that refuses would fail
// each of those writes one by one.
class DataFolder {
public:
    // Creates the folder when missing and tries a file in it. Empty when it is
    // usable, else why not.
    static std::string Prepare(const std::filesystem::path& folder);
};

}  // namespace BrixelApp
