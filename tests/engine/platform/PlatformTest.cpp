/*
 * Checks the Linux platform, the network classification and the fake platform used in place of a
 * real one. Machine facts are tested twice: once against the real system, where only their form
 * can be checked, and once against a temporary directory tree passed as the root, where exact
 * results are known. Tables of cases cover locale names and network interfaces. Some tests change
 * state shared by the whole process, namely environment variables and the current platform, and
 * put it back before they end.
 */
#include <gtest/gtest.h>
#include <net/if.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/StaticState.h"
#include "engine/log/LogCapture.h"
#include "engine/platform/FakePlatform.h"
#include "engine/backends/linux/LinuxPlatform.h"
#include "engine/backends/linux/NetworkInterfaces.h"
#include "support/TempDir.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Creates the missing parent directories first, since opening a stream does not. The stream is a
// temporary that closes at the end of the statement, so the content is on disk before the caller
// reads it. An existing file is replaced.
void WriteFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << content;
}

// A file that is missing or empty gives an empty string, which the caller uses to tell that there
// is nothing to compare with. The line break is not part of the result.
std::string ReadLine(const fs::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// An empty text passes, so callers check the length as well. The characters are taken as unsigned
// char because isdigit is undefined for negative values.
bool IsLowerHex(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

// Holds its own copies of the texts, because the callback receives views that need not stay valid
// once it returns.
struct AdvertisingAnswer {
    std::string id;
    bool trackingEnabled = true;
    std::string error;
};

// The result is empty if the platform did not call back before the request returned. The callback
// writes to a local variable by reference, so this helper is only for platforms that answer at
// once; the test of held answers passes a callback over a variable of its own that lives long
// enough.
std::optional<AdvertisingAnswer> RequestAdvertisingId(Platform& platform) {
    std::optional<AdvertisingAnswer> answer;
    platform.RequestAdvertisingIdentifier(
        [&](std::string_view id, bool tracking, std::string_view error) {
            answer = AdvertisingAnswer{std::string(id), tracking, std::string(error)};
        });
    return answer;
}

TEST(LinuxPlatform, ReadsThisMachineSanely) {
    // A default AppInfo has to supply the version and package id expected below.
    LinuxPlatform platform(AppInfo{});
    EXPECT_EQ(platform.Kind(), RuntimePlatform::Linux);
    EXPECT_EQ(platform.ApplicationVersion(), "1.0");
    EXPECT_EQ(platform.PackageId(), "com.brixel.fight");
    EXPECT_NE(platform.OperatingSystem().find("Linux "), std::string::npos)
        << platform.OperatingSystem();
    EXPECT_FALSE(platform.DeviceModel().empty());

    const std::string id = platform.DeviceUniqueId();
    const std::string machineId = ReadLine("/etc/machine-id");
    // The checks above hold on any Linux machine, but those below need a machine id, so only the
    // rest of the test is skipped.
    if (machineId.empty()) {
        GTEST_SKIP() << "this machine has no /etc/machine-id";
    }
    EXPECT_EQ(id.size(), 64u);
    EXPECT_TRUE(IsLowerHex(id)) << id;
    // The id has to be stable both between calls and between separate platform objects, since it
    // serves to recognise the device again.
    EXPECT_EQ(id, platform.DeviceUniqueId());
    EXPECT_EQ(id, LinuxPlatform(AppInfo{}).DeviceUniqueId());
    // The raw machine id must not appear inside the result.
    EXPECT_EQ(id.find(machineId), std::string::npos);
}

TEST(LinuxPlatform, ReadsSystemFilesBelowItsRoot) {
    TestSupport::TempDir root;
    WriteFile(root.Path() / "etc/os-release",
              "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    // The blanks after the vendor and before the product name are there on purpose: both values
    // must be trimmed and then joined by a single space.
    WriteFile(root.Path() / "sys/class/dmi/id/sys_vendor", "LENOVO  \n");
    WriteFile(root.Path() / "sys/class/dmi/id/product_name", " 20XW0055GE\n");
    WriteFile(root.Path() / "var/lib/dbus/machine-id", "0123456789abcdef0123456789abcdef\n");
    // The first option replaces / for the system files, the second names the program that opens
    // URLs. This test never opens one.
    const LinuxPlatform::Options options{root.Path(), "xdg-open"};
    const LinuxPlatform platform(AppInfo{"2.3", "com.example.one"}, options);

    EXPECT_EQ(platform.ApplicationVersion(), "2.3");
    EXPECT_EQ(platform.DeviceModel(), "LENOVO 20XW0055GE");
    EXPECT_TRUE(platform.OperatingSystem().starts_with("Debian GNU/Linux 12 (bookworm), Linux "))
        << platform.OperatingSystem();

    // The dbus copy serves when etc/machine-id is missing; the id depends on the app.
    const std::string fromDbus = platform.DeviceUniqueId();
    EXPECT_EQ(fromDbus.size(), 64u);
    // The same digits now stand in both files, so the id must not change with the file it was read
    // from.
    WriteFile(root.Path() / "etc/machine-id", "0123456789abcdef0123456789abcdef\n");
    EXPECT_EQ(platform.DeviceUniqueId(), fromDbus);
    // Version and root are the same as before and only the package id differs, which alone must
    // change the result.
    EXPECT_NE(LinuxPlatform(AppInfo{"2.3", "com.example.two"}, options).DeviceUniqueId(), fromDbus);

    // Without usable sources: "Unknown" model, kernel-only OS text, no device id.
    TestSupport::TempDir empty;
    // The file exists, but systemd uses this word for an id that has not been set yet, so it must
    // count as having none instead of being turned into an id shared by many machines.
    WriteFile(empty.Path() / "etc/machine-id", "uninitialized\n");
    const LinuxPlatform bare(AppInfo{}, {empty.Path(), "xdg-open"});
    EXPECT_EQ(bare.DeviceModel(), "Unknown");
    EXPECT_TRUE(bare.OperatingSystem().starts_with("Linux ")) << bare.OperatingSystem();
    EXPECT_EQ(bare.DeviceUniqueId(), "");
}

TEST(LinuxPlatform, OpensOnlyWebUrlsWithoutAShell) {
    // The refused texts cover other schemes, a missing host, a blank or line break inside, and a
    // malformed scheme. The text -h could be taken for an option by the program that is started.
    for (const char* refused :
         {"file:///etc/passwd", "javascript:alert(1)", "-h", "", "https://", "ftp://example.com",
          "https://example.com/a b", "https://example.com/\n", "http//example.com"}) {
        EXPECT_FALSE(Platform::IsOpenableUrl(refused)) << refused;
    }
    // The scheme is matched without regard to case. Characters that mean something to a shell are
    // no reason to refuse an address.
    for (const char* accepted : {"https://play.google.com/store/apps/details?id=com.brixel.fight",
                                 "HTTP://example.com", "https://example.com/$(reboot);`x`"}) {
        EXPECT_TRUE(Platform::IsOpenableUrl(accepted)) << accepted;
    }

    LogCapture log;
    // The program true does nothing and succeeds, so the test covers starting an opener without a
    // browser appearing.
    LinuxPlatform opener(AppInfo{}, {"/", "true"});
    EXPECT_TRUE(opener.OpenUrl("https://example.com"));
    EXPECT_FALSE(opener.OpenUrl("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains(LogChannel::Error, "refused to open 'file:///etc/passwd'"));
    // The address is fine here and the program is what cannot be found: the call must report that
    // by its result and in the log.
    LinuxPlatform missing(AppInfo{}, {"/", "no-such-url-opener-program"});
    EXPECT_FALSE(missing.OpenUrl("https://example.com"));
    EXPECT_TRUE(log.Contains(LogChannel::Error, "could not start no-such-url-opener-program"));
}

TEST(LinuxPlatform, AnswersTheAdvertisingIdRequestAtOnceWithNone) {
    LinuxPlatform platform(AppInfo{});
    const auto answer = RequestAdvertisingId(platform);
    // An assert, because the lines after it dereference the answer; it also shows that the
    // callback ran before the request returned.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->id, "");
    EXPECT_FALSE(answer->trackingEnabled);
    EXPECT_EQ(answer->error, "not supported on this platform");
}

struct LanguageCase {
    const char* locale;
    SystemLanguage language;
};

TEST(SystemLanguage, FromLocaleNames) {
    // Encoding and modifier are ignored, so pt_BR.utf8@euro is judged by its pt. For zh the
    // country matters too: CN gives simplified, TW traditional, and no country plain Chinese.
    // Names without a known language give Unknown.
    const LanguageCase cases[] = {
        {"tr_TR.UTF-8", SystemLanguage::Turkish},
        {"en_GB", SystemLanguage::English},
        {"de", SystemLanguage::German},
        {"pt_BR.utf8@euro", SystemLanguage::Portuguese},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"nb_NO", SystemLanguage::Norwegian},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.language) << c.locale;
    }
    EXPECT_STREQ(ToString(SystemLanguage::Turkish), "Turkish");
    EXPECT_STREQ(ToString(SystemLanguage::SerboCroatian), "SerboCroatian");
    EXPECT_STREQ(ToString(SystemLanguage::Unknown), "Unknown");
}

TEST(SystemLanguage, LinuxReadsLcAllBeforeLang) {
    // The value is copied into a string because a later setenv or unsetenv may invalidate the
    // pointer from getenv. No value is kept apart from an empty one, so that restoring can remove
    // the variable again.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    };
    const auto lcAll = saved("LC_ALL");
    const auto lcMessages = saved("LC_MESSAGES");
    const auto lang = saved("LANG");
    LinuxPlatform platform(AppInfo{});
    // LC_MESSAGES is removed so that a value from the machine running the test cannot decide the
    // result in place of LANG.
    unsetenv("LC_MESSAGES");
    setenv("LANG", "tr_TR.UTF-8", 1);
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    // The same platform object is asked twice with a changed environment, so the language must be
    // read on each call and not kept from construction.
    const SystemLanguage withLcAll = platform.Language();
    unsetenv("LC_ALL");
    const SystemLanguage withLang = platform.Language();
    // The environment belongs to the whole process, so it is restored before the results are
    // checked.
    restore("LC_ALL", lcAll);
    restore("LC_MESSAGES", lcMessages);
    restore("LANG", lang);
    EXPECT_EQ(withLcAll, SystemLanguage::French);
    EXPECT_EQ(withLang, SystemLanguage::Turkish);
}

struct ReachabilityCase {
    const char* what;
    std::vector<NetworkInterfaces::Entry> interfaces;
    NetworkReachability expected;
};

TEST(NetworkInterfaces, ClassifiesInterfaces) {
    // An interface counts only with both flags set, as well as an address; the cases below take
    // away one of these at a time.
    constexpr unsigned up = IFF_UP | IFF_RUNNING;
    using Entry = NetworkInterfaces::Entry;
    const Entry loopback{"lo", up | IFF_LOOPBACK, true, "", 772};
    const Entry ethernet{"eth0", up, true, "", 1};
    const Entry wifi{"wlan0", up, true, "wlan", 1};
    const Entry modem{"wwan0", up, true, "", 0};
    // A modem can be told by its name, by its device type or by its link type: usb0 is recognised
    // by wwan alone, mhi0 by 519 alone. With modem and wifi both usable the local network wins,
    // although the modem is listed first.
    const ReachabilityCase cases[] = {
        {"nothing", {}, NetworkReachability::NotReachable},
        {"loopback only", {loopback}, NetworkReachability::NotReachable},
        {"ethernet", {loopback, ethernet}, NetworkReachability::ReachableViaLocalAreaNetwork},
        {"wifi", {wifi}, NetworkReachability::ReachableViaLocalAreaNetwork},
        {"ethernet without address",
         {{"eth0", up, false, "", 1}},
         NetworkReachability::NotReachable},
        {"ethernet up, not running",
         {{"eth0", IFF_UP, true, "", 1}},
         NetworkReachability::NotReachable},
        {"ethernet down", {{"eth0", 0, true, "", 1}}, NetworkReachability::NotReachable},
        {"modem by name", {loopback, modem}, NetworkReachability::ReachableViaCarrierDataNetwork},
        {"rmnet",
         {{"rmnet_data0", up, true, "", 519}},
         NetworkReachability::ReachableViaCarrierDataNetwork},
        {"ppp", {{"ppp0", up, true, "", 512}}, NetworkReachability::ReachableViaCarrierDataNetwork},
        {"modem by device type",
         {{"usb0", up, true, "wwan", 1}},
         NetworkReachability::ReachableViaCarrierDataNetwork},
        {"raw-ip link",
         {{"mhi0", up, true, "", 519}},
         NetworkReachability::ReachableViaCarrierDataNetwork},
        {"modem and wifi", {modem, wifi}, NetworkReachability::ReachableViaLocalAreaNetwork},
        {"modem down, ethernet up",
         {{"wwan0", 0, true, "", 0}, ethernet},
         NetworkReachability::ReachableViaLocalAreaNetwork},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NetworkInterfaces::Classify(c.interfaces), c.expected) << c.what;
    }
}

TEST(NetworkInterfaces, ReadsThisMachinesInterfaces) {
    const auto interfaces = NetworkInterfaces::Read("/sys");
    const auto loopback = std::find_if(interfaces.begin(), interfaces.end(),
                                       [](const auto& e) { return e.name == "lo"; });
    // Stops here if there is no loopback, because the iterator is dereferenced next.
    ASSERT_NE(loopback, interfaces.end());
    EXPECT_TRUE(loopback->flags & IFF_LOOPBACK);
    EXPECT_TRUE(loopback->hasAddress);
}

TEST(Platform, CurrentIsLinuxUntilReplacedAndAfterReset) {
    EXPECT_EQ(Platform::Current().Kind(), RuntimePlatform::Linux);
    // The cast proves the real type, which Kind alone cannot, as a fake can be told to report any
    // kind.
    EXPECT_NE(dynamic_cast<LinuxPlatform*>(&Platform::Current()), nullptr);

    auto fake = std::make_unique<FakePlatform>();
    fake->SetKind(RuntimePlatform::Android);
    Platform::SetCurrent(std::move(fake));
    EXPECT_EQ(Platform::Current().Kind(), RuntimePlatform::Android);

    // A reset and setting null both drop the fake and bring the Linux platform back, so the test
    // also ends with the default in place.
    StaticState::ResetAll();
    EXPECT_NE(dynamic_cast<LinuxPlatform*>(&Platform::Current()), nullptr);
    Platform::SetCurrent(std::make_unique<FakePlatform>());
    Platform::SetCurrent(nullptr);
    EXPECT_NE(dynamic_cast<LinuxPlatform*>(&Platform::Current()), nullptr);
}

TEST(Platform, DisplaySettingsAndQuit) {
    LogCapture log;
    FakePlatform platform;
    platform.SetScreen({1080, 1920, true}, 400.0f);
    EXPECT_EQ(platform.ScreenWidth(), 1080);
    EXPECT_EQ(platform.ScreenDpi(), 400.0f);
    platform.SetResolution(780, 1387, true);
    EXPECT_EQ(platform.ScreenWidth(), 780);
    EXPECT_EQ(platform.ScreenHeight(), 1387);
    EXPECT_TRUE(platform.CurrentResolution().fullScreen);
    // A width of zero is refused as a whole: the earlier size stays and an error is logged.
    platform.SetResolution(0, 100, false);
    EXPECT_EQ(platform.ScreenWidth(), 780);
    EXPECT_TRUE(log.Contains(LogChannel::Error, "refused resolution 0x100"));

    EXPECT_EQ(platform.TargetFrameRate(), Platform::DefaultTargetFrameRate);
    platform.SetTargetFrameRate(60);
    platform.SetVSyncCount(0);
    EXPECT_EQ(platform.TargetFrameRate(), 60);
    EXPECT_EQ(platform.VSyncCount(), 0);

    // Without a handler, quitting only logs a warning and returns, so the test goes on. Once a
    // handler is set, each call is passed to it.
    platform.Quit();
    EXPECT_TRUE(log.Contains(LogChannel::Warning, "no frame loop"));
    int quits = 0;
    platform.SetQuitHandler([&] { ++quits; });
    platform.Quit();
    EXPECT_EQ(quits, 1);
}

TEST(FakePlatform, HoldsAdvertisingAnswersWhenAskedTo) {
    FakePlatform platform;
    platform.SetAdvertisingAnswer("ad-id", true, "");
    auto immediate = RequestAdvertisingId(platform);
    ASSERT_TRUE(immediate);
    EXPECT_EQ(immediate->id, "ad-id");
    EXPECT_TRUE(immediate->trackingEnabled);

    // From here on requests are queued instead of answered, until they are delivered explicitly.
    platform.SetAdvertisingAnswersWait(true);
    platform.SetAdvertisingAnswer("", false, "later");
    std::string error;
    platform.RequestAdvertisingIdentifier(
        [&](std::string_view, bool, std::string_view text) { error = text; });
    // Still empty, as the callback has not run. Its target is a variable of the test, which stays
    // alive until the delivery below.
    EXPECT_EQ(error, "");
    EXPECT_EQ(platform.PendingAdvertisingRequests(), 1u);
    platform.DeliverAdvertisingAnswers();
    EXPECT_EQ(error, "later");
    EXPECT_EQ(platform.PendingAdvertisingRequests(), 0u);

    EXPECT_TRUE(platform.OpenUrl("https://example.com"));
    EXPECT_EQ(platform.OpenedUrls(), std::vector<std::string>{"https://example.com"});
}

}  // namespace
