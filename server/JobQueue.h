#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace GmServer {

// Work handed from the threads that serve requests to the threads of a store,
// which run it with their own `Context` (a database connection). The caller
// waits without holding its thread and resumes on its own executor.
template <typename Context>
class JobQueue {
public:
    using Work = std::function<void(Context&)>;
    struct Job {
        Work work;
        boost::asio::any_completion_handler<void(std::exception_ptr)> done;
        boost::asio::any_io_executor executor;
        // What the work threw, or why its commit failed.
        std::exception_ptr error;
    };

    // Resumes once a worker has run `work` and finished the job, throwing
    // its error.
    template <typename Function>
    auto Run(Function work) -> boost::asio::awaitable<std::invoke_result_t<Function&, Context&>> {
        using Result = std::invoke_result_t<Function&, Context&>;
        if constexpr (std::is_void_v<Result>) {
            co_await Submit(std::move(work));
        } else {
            std::optional<Result> result;
            co_await Submit([&](Context& context) { result.emplace(work(context)); });
            co_return std::move(*result);
        }
    }

    // For a worker: up to `most` of the queued jobs, oldest first, waiting for
    // one; empty once the queue is closed and drained.
    std::deque<Job> Take(std::size_t most) {
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [&] { return _closed || !_jobs.empty(); });
        if (_jobs.size() <= most) {
            return std::exchange(_jobs, {});
        }
        std::deque<Job> taken;
        for (std::size_t i = 0; i < most; ++i) {
            taken.push_back(std::move(_jobs.front()));
            _jobs.pop_front();
        }
        return taken;
    }

    // Resumes the callers of finished jobs, each with its error, if any. The
    // jobs of one executor go over in one hand-off, so that a group of many
    // requests wakes each loop once rather than once a request.
    static void Finish(std::deque<Job>& jobs) {
        struct Resumption {
            boost::asio::any_completion_handler<void(std::exception_ptr)> done;
            std::exception_ptr error;
        };
        struct HandOff {
            boost::asio::any_io_executor executor;
            std::vector<Resumption> resumptions;
        };
        std::vector<HandOff> handOffs;
        for (Job& job : jobs) {
            auto handOff = std::find_if(handOffs.begin(), handOffs.end(), [&](const HandOff& h) {
                return h.executor == job.executor;
            });
            if (handOff == handOffs.end()) {
                handOff = handOffs.insert(handOffs.end(), {job.executor, {}});
            }
            handOff->resumptions.push_back({std::move(job.done), job.error});
        }
        for (HandOff& handOff : handOffs) {
            boost::asio::post(handOff.executor,
                              [resumptions = std::move(handOff.resumptions)]() mutable {
                                  for (Resumption& resumption : resumptions) {
                                      std::move(resumption.done)(resumption.error);
                                  }
                              });
        }
    }

    // Wakes every worker; they drain what is queued and stop.
    void Close() {
        {
            std::lock_guard lock(_mutex);
            _closed = true;
        }
        _wake.notify_all();
    }

private:
    boost::asio::awaitable<void> Submit(Work work) {
        co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>&,
                                             void(std::exception_ptr)>(
            [this](auto done, Work queued) {
                boost::asio::any_io_executor executor = boost::asio::get_associated_executor(done);
                {
                    std::lock_guard lock(_mutex);
                    _jobs.push_back({std::move(queued), std::move(done), std::move(executor), {}});
                }
                _wake.notify_one();
            },
            boost::asio::use_awaitable, std::move(work));
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;
    bool _closed = false;
};

}  // namespace GmServer
