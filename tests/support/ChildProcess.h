#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace TestSupport {

// A program started in a child process with its stdout and stderr written to two
// files (no pipe to fill up while nobody reads). The child gets this process's
// environment plus `environment` ("NAME=value" entries). A child still running when
// the object goes is killed.
class ChildProcess {
public:
    ChildProcess(const std::string& binary, const std::vector<std::string>& arguments,
                 const std::filesystem::path& outputStem,
                 const std::vector<std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The child's process id while it runs (for /proc/<pid>), -1 once it was waited for.
    pid_t Pid() const { return _pid; }
    void Signal(int signal) const;
    // The exit code (128 + signal when a signal ended it), or empty when the child
    // was still running after `seconds`; it is then killed.
    std::optional<int> WaitFor(double seconds);
    // The first stdout line that starts with `prefix`, waiting up to `seconds` for it.
    std::optional<std::string> WaitForLine(const std::string& prefix, double seconds) const;

    std::string Stdout() const;
    std::string Stderr() const;

private:
    pid_t _pid = -1;
    std::filesystem::path _stdoutPath;
    std::filesystem::path _stderrPath;
};

}  // namespace TestSupport
