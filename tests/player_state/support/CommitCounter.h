#pragma once

namespace PlayerStateTestSupport {

// Counts the durable commits of the SQLite connections opened while it lives. The
// settings store is opened again on a counted connection.
class CommitCounter {
public:
    CommitCounter();
    ~CommitCounter();
    CommitCounter(const CommitCounter&) = delete;
    CommitCounter& operator=(const CommitCounter&) = delete;

    int Count() const;
};

}  // namespace PlayerStateTestSupport
