#pragma once

#include <memory>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include "Storage.h"
#include "support/TestDatabase.h"

namespace ServerTests {

using TestSupport::TestDatabase;
using StoreKind = TestDatabase::Kind;

// The store on a test's database, with a few PostgreSQL connections.
inline std::unique_ptr<GmServer::Storage> OpenStorage(const TestDatabase& database) {
    return GmServer::Storage::Open(database.Location(), 4);
}

// Runs a store's coroutine to its end on a loop of its own.
template <typename T>
T Await(boost::asio::awaitable<T> work) {
    boost::asio::io_context io;
    auto result = boost::asio::co_spawn(io, std::move(work), boost::asio::use_future);
    io.run();
    return result.get();
}

}  // namespace ServerTests
