#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <utility>

/// Runs work on a thread of its own and meanwhile calls turn on the caller's
/// thread every few milliseconds, so that a write that waits on the disk (a
/// flush) does not stop the window; returns what work returns. Without a
/// turn, work runs on the caller's thread. work must touch nothing that turn
/// may touch.
template<typename Work> auto withTurns(const std::function<void()> &turn, Work &&work) -> decltype(work())
{
    if (!turn)
        return work();
    auto done = std::async(std::launch::async, std::forward<Work>(work));
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        turn();
    return done.get();
}
