#include "io/inparts.h"

#include <QThread>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

void inParts(int count, const std::function<void(int from, int to)> &work)
{
    // Below a few hundred calls a thread costs more than it saves.
    constexpr int callsPerThread = 512;
    const int threads = std::clamp(std::min(QThread::idealThreadCount(), count / callsPerThread), 1, 8);
    const auto bound = [count, threads](int part) { return int(qint64(count) * part / threads); };
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(threads - 1));
    for (int part = 1; part < threads; ++part) {
        // Without a thread to be had (a process limit) the part is done here:
        // the lookups were never meant to depend on threads.
        try {
            helpers.emplace_back(work, bound(part), bound(part + 1));
        } catch (const std::system_error &) {
            work(bound(part), bound(part + 1));
        }
    }
    work(0, bound(1));
    for (std::thread &helper : helpers)
        helper.join();
}
