#include "io/inparts.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

void inParts(int count, const std::function<void(int from, int to)> &work)
{
    // Below a few hundred calls a thread costs more than it saves.
    constexpr int callsPerThread = 512;
    const int threads = std::clamp(std::min(QThread::idealThreadCount(), count / callsPerThread), 1, 8);
    if (threads == 1) {
        work(0, count);
        return;
    }
    // The calls are handed out a piece at a time to whichever thread is free:
    // on busy cores a helper that starts late or is held off leaves its share
    // to the others, where fixed shares kept the caller waiting for it.
    const int piece = std::max(64, count / (threads * 8));
    std::atomic<int> next { 0 };
    const auto take = [&next, &work, count, piece] {
        for (int from = next.fetch_add(piece); from < count; from = next.fetch_add(piece))
            work(from, std::min(count, from + piece));
    };
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(threads - 1));
    for (int helper = 1; helper < threads; ++helper) {
        // Without a thread to be had (a process limit) the others take its
        // share: the lookups were never meant to depend on threads.
        try {
            helpers.emplace_back(take);
        } catch (const std::system_error &) {
            break;
        }
    }
    take();
    for (std::thread &helper : helpers)
        helper.join();
}
