/*
 * Answers the engine's questions about the Linux machine it runs on from environment variables,
 * small system files and a few libc calls. File reads go through Below, so _options.root redirects
 * them, while the environment, uname and the password database are those of the running system.
 * The helpers in the unnamed namespace turn missing or unreadable input into an empty string or
 * nullopt, and the methods then try their next source or return a fallback. Nothing is cached, so
 * each query reads its sources again. Opening a URL starts a separate program, which a detached
 * thread waits for.
 */
#include "engine/backends/linux/LinuxPlatform.h"

#include <openssl/evp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/settings/DataDirectory.h"
#include "engine/backends/linux/NetworkInterfaces.h"

extern char** environ;

namespace Engine {

std::unique_ptr<Platform> Platform::CreateDefault() {
    return std::make_unique<LinuxPlatform>(AppInfo{});
}

namespace {

// An unset, empty or relative value counts as absent, so callers move on to their next source.
std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::filesystem::path path(value);
    // Relative XDG paths are invalid and must be ignored.
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::filesystem::path> HomeDirectory() {
    if (auto home = AbsoluteFromEnvironment("HOME")) {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, and only a null result tells that case
    // apart. pw_dir points into buffer, so it is copied into a path before the buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr && result->pw_dir != nullptr) {
        return std::filesystem::path(result->pw_dir);
    }
    return std::nullopt;
}

// Mixed into the machine id so that this application's id tells nothing about the ids
// other software derives from it.
constexpr std::string_view DeviceIdSalt = "brixel-fight/device-id/v1:";

std::string Trim(std::string_view text) {
    // std::isspace is undefined for negative values, so the lambda takes each byte as unsigned
    // char; UTF-8 text would otherwise pass negative ones.
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// A file that does not open reads as empty, so callers cannot tell a missing file from a blank
// one.
std::string ReadTrimmedFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return Trim(content);
}

// The value of KEY in an os-release style file, with its quotes removed.
std::string OsReleaseValue(const std::filesystem::path& path, std::string_view key) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // The character after the key must be '=', so PRETTY_NAME does not match a line such as
        // PRETTY_NAME_X=1. The size test comes first and keeps the index inside the line.
        if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != '=') {
            continue;
        }
        std::string value = Trim(std::string_view(line).substr(key.size() + 1));
        // Two characters are required so that a lone quote is not taken as both the opening and
        // the closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        std::string unescaped;
        // A backslash is dropped and the character after it kept as it is, so A \"B\" becomes A
        // "B". A backslash at the very end has nothing to escape and stays.
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) {
                ++i;
            }
            unescaped.push_back(value[i]);
        }
        return unescaped;
    }
    return {};
}

bool IsMachineId(std::string_view id) {
    return id.size() == 32 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// Gives 64 lowercase hex digits, two for each of the 32 digest bytes, or an empty string when the
// digest fails.
std::string Sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        return {};
    }
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += fmt::format("{:02x}", digest[i]);
    }
    return hex;
}

}  // namespace

LinuxPlatform::LinuxPlatform(AppInfo app) : LinuxPlatform(std::move(app), Options{}) {}

LinuxPlatform::LinuxPlatform(AppInfo app, Options options)
    : _app(std::move(app)), _options(std::move(options)) {}

// The first variable that is set and not empty decides, even if its locale maps to no known
// language; later ones are not consulted.
SystemLanguage LinuxPlatform::Language() const {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return SystemLanguageFromLocale(value);
        }
    }
    return SystemLanguage::Unknown;
}

NetworkReachability LinuxPlatform::InternetReachability() const {
    // Only the sysfs details come from below the root; the interface list itself is that of the
    // running system.
    return NetworkInterfaces::Classify(NetworkInterfaces::Read(Below("sys")));
}

std::string LinuxPlatform::DeviceModel() const {
    const std::string vendor = ReadTrimmedFile(Below("sys/class/dmi/id/sys_vendor"));
    const std::string product = ReadTrimmedFile(Below("sys/class/dmi/id/product_name"));
    if (vendor.empty() && product.empty()) {
        return "Unknown";
    }
    if (vendor.empty() || product.empty()) {
        // One of the two is empty here, so joining them gives the other without a stray space.
        return vendor + product;
    }
    return vendor + " " + product;
}

std::string LinuxPlatform::OperatingSystem() const {
    std::string prettyName = OsReleaseValue(Below("etc/os-release"), "PRETTY_NAME");
    // The second file is tried when the first is missing, lacks the key or has an empty value.
    if (prettyName.empty()) {
        prettyName = OsReleaseValue(Below("usr/lib/os-release"), "PRETTY_NAME");
    }
    utsname system{};
    const std::string kernel =
        uname(&system) == 0 ? fmt::format("Linux {}", system.release) : std::string("Linux");
    return prettyName.empty() ? kernel : fmt::format("{}, {}", prettyName, kernel);
}

std::string LinuxPlatform::DeviceUniqueId() const {
    for (const char* path : {"etc/machine-id", "var/lib/dbus/machine-id"}) {
        const std::string machineId = ReadTrimmedFile(Below(path));
        // A file without exactly 32 hex digits is skipped, so placeholder text is not hashed into
        // an id that several machines would share.
        if (IsMachineId(machineId)) {
            // The hash covers salt, package id, a colon and machine id in that order. Changing any
            // part, or the separator, gives existing installations a new device id.
            return Sha256Hex(fmt::format("{}{}:{}", DeviceIdSalt, _app.packageId, machineId));
        }
    }
    return {};
}

bool LinuxPlatform::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Error(
            fmt::format("Platform: refused to open '{}': only http and https URLs open", url));
        return false;
    }
    std::string program = _options.urlOpener;
    std::string argument(url);
    // argv needs writable strings, hence the local copies. The URL is a single argument, so spaces
    // or shell characters in it are not interpreted by a shell.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number itself, which is why strerror gets error and not
    // errno. Zero means the opener was started, not that a page appeared.
    const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Error(fmt::format("Platform: could not start {} for '{}': {}", program, url,
                               std::strerror(error)));
        return false;
    }
    // The opener may wait for the browser; reap it without holding up the frame.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

void LinuxPlatform::RequestAdvertisingIdentifier(AdvertisingIdCallback callback) {
    if (callback) {
        callback("", false, "not supported on this platform");
    }
}

// Only builds the path; it does not create the folder.
std::filesystem::path LinuxPlatform::DataFolder() const {
    if (auto dataHome = AbsoluteFromEnvironment("XDG_DATA_HOME")) {
        return *dataHome / DataDirectory::AppFolderName;
    }
    if (auto home = HomeDirectory()) {
        return *home / ".local" / "share" / DataDirectory::AppFolderName;
    }
    Log::Warning("DataDirectory: no home directory; using the working directory");
    return std::filesystem::current_path() / DataDirectory::AppFolderName;
}

}  // namespace Engine
