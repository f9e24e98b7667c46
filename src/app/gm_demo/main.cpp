// gm-demo: the game's backend controller in a headless engine loop, driven as a game
// drives it. Events go to stdout as JSON lines, logs to stderr.
#include <iostream>
#include <string_view>
#include <vector>

#include "app/common/SecretKeySource.h"
#include "app/common/StopRequest.h"
#include "app/gm_demo/DemoCommandLine.h"
#include "app/gm_demo/DemoHost.h"

int main(int argc, char** argv) {
    using namespace GmDemo;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    DemoCommandLine::Outcome command = DemoCommandLine::Parse(arguments);
    if (command.helpRequested) {
        std::cout << DemoCommandLine::Help();
        return 0;
    }
    if (!command.error.empty()) {
        std::cerr << "gm-demo: " << command.error << " (gm-demo --help describes the flags)\n";
        return DemoCommandLine::UsageExitCode;
    }
    BrixelApp::SecretKeySource::Outcome secret =
        BrixelApp::SecretKeySource::ReadAndForget(command.options.secretKeyFile);
    if (!secret.error.empty()) {
        std::cerr << "gm-demo: " << secret.error << '\n';
        return secret.missing ? DemoCommandLine::UsageExitCode : 1;
    }
    BrixelApp::StopRequest::InstallSignals();
    return DemoHost(std::move(command.options), std::move(secret.key), std::cout).Run();
}
