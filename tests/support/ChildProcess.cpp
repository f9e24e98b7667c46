/*
 * Runs a program with posix_spawn and lets a test follow it by polling. The constructor sends the
 * child's output streams to two files named after the output stem, and Stdout, Stderr and
 * WaitForLine read those files anew from the start. _pid links the other methods: it is positive
 * from the spawn until WaitFor reaps the child and sets it to -1, and Signal, WaitFor and the
 * destructor touch the process only while it is positive.
 */
#include "support/ChildProcess.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace TestSupport {

namespace {

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The result points into the strings of `texts`, so that vector must outlive it and stay unchanged
// meanwhile. The closing nullptr is how posix_spawn finds the end of argv and envp.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& binary, const std::vector<std::string>& arguments,
                           const std::filesystem::path& outputStem,
                           const std::vector<std::string>& environment)
    : _stdoutPath(outputStem.string() + ".stdout"), _stderrPath(outputStem.string() + ".stderr") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, _stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, _stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argv = {binary};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // A name given here replaces the inherited one (the first match is the one read).
    auto overridden = [&environment](std::string_view entry) {
        for (const std::string& given : environment) {
            // The equals sign is part of the comparison, so a given "PATH=/x" drops an inherited
            // "PATH=/bin" but keeps "PATHEXT=1".
            if (entry.substr(0, entry.find('=') + 1) == given.substr(0, given.find('=') + 1)) {
                return true;
            }
        }
        return false;
    };
    std::vector<std::string> envp;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!overridden(*entry)) {
            envp.emplace_back(*entry);
        }
    }
    envp.insert(envp.end(), environment.begin(), environment.end());
    // Both pointer vectors are temporaries that live until this full expression ends, which is
    // long enough for the call.
    const int result = posix_spawn(&_pid, binary.c_str(), &actions, nullptr, Pointers(argv).data(),
                                   Pointers(envp).data());
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        throw std::runtime_error("cannot start " + binary);
    }
}

ChildProcess::~ChildProcess() {
    // Waiting after the kill reaps the child, which would otherwise stay behind as a zombie.
    if (_pid > 0) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
}

void ChildProcess::Signal(int signal) const {
    // kill() with -1 would signal every process this one may signal, so a child already waited for
    // must be skipped.
    if (_pid > 0) {
        kill(_pid, signal);
    }
}

std::optional<int> ChildProcess::WaitFor(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // After the child has been reaped the loop is skipped, so a second call returns empty at once.
    while (_pid > 0) {
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            // Exit code 3 gives 3, and an end by SIGKILL (9) gives 128 + 9 = 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
            _pid = -1;
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

std::optional<std::string> ChildProcess::WaitForLine(const std::string& prefix,
                                                     double seconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The output is checked before the deadline, so even a wait of 0 seconds looks once.
    do {
        std::istringstream lines(Stdout());
        // Only whole lines: one still being written has no line break yet.
        for (std::string line; std::getline(lines, line) && !lines.eof();) {
            if (line.starts_with(prefix)) {
                return line;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

std::string ChildProcess::Stdout() const {
    return ReadFile(_stdoutPath);
}
std::string ChildProcess::Stderr() const {
    return ReadFile(_stderrPath);
}

}  // namespace TestSupport
