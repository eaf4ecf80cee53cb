/*
 * Reads the modified and capture dates of a batch of files on a worker thread while the calling
 * thread reports progress and can stop the work. The calling thread waits on a condition variable
 * and calls progress between waits. The two sides share a counter, a stop flag and the finished
 * flag, and the worker is joined before the result is looked at. dateMarkOf then tells how well a
 * row's dates meet what the template needs.
 */
#include "serial/rowdates.h"

#include "intake/filedate.h"
#include "io/inparts.h"
#include "io/pathbytes.h"
#include "serial/photodate.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

RowDates datesOf(const QString &path, DateNeeds needs)
{
    RowDates dates;
    if (path.isEmpty())
        return dates;
    // The modified date is read for a capture need too, because it stands in when the photo has no
    // capture date.
    if (needs.modified || needs.capture) {
        if (const std::optional<QDateTime> modified = fileModifiedOf(path))
            dates.modified = *modified;
    }
    if (needs.capture) {
        if (const std::optional<QDateTime> captured = captureDateOfFile(nativeFromPath(path)))
            dates.captured = *captured;
    }
    return dates;
}

} // namespace

std::optional<QVector<RowDates>> readRowDates(const QStringList &paths, DateNeeds needs, const DateProgress &progress)
{
    const int total = int(paths.size());
    QVector<RowDates> dates(total);
    if (!needs.any() || total == 0)
        return dates;

    std::atomic<int> done { 0 };
    std::atomic<bool> stop { false };
    std::mutex mutex;
    std::condition_variable finishedChanged;
    bool finished = false;
    // Taken before the thread starts: data() detaches the vector here once, and the parts then
    // write through a plain pointer.
    RowDates *out = dates.data();
    const auto readAll = [&] {
        inParts(total, [&](int from, int to) {
            for (int i = from; i < to && !stop.load(std::memory_order_relaxed); ++i) {
                out[i] = datesOf(paths.at(i), needs);
                done.fetch_add(1, std::memory_order_relaxed);
            }
        });
        const std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        finishedChanged.notify_all();
    };

    std::thread worker;
    try {
        worker = std::thread(readAll);
    } catch (const std::system_error &) {
        // Without a thread to be had the reading is done here, without progress.
        readAll();
    }
    if (worker.joinable()) {
        // Told once at the start, so that a window can keep its clock from there.
        if (progress && !progress(0, total))
            stop.store(true);
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate also covers a worker that finished before this wait began. The lock is
        // released around progress, so that the worker can set finished meanwhile.
        while (!finishedChanged.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished; })) {
            lock.unlock();
            // After a stop progress is not called again, but the loop still waits for the worker,
            // which uses this function's locals.
            if (!stop.load() && progress && !progress(done.load(), total))
                stop.store(true);
            lock.lock();
        }
        lock.unlock();
        worker.join();
    }
    // A stopped reading leaves rows unread, so the part that was read is dropped.
    if (stop.load())
        return std::nullopt;
    return dates;
}

DateMark dateMarkOf(const RowDates &dates, DateNeeds needs)
{
    if (needs.modified && !dates.modified.isValid())
        return DateMark::NoDate;
    // A row with only a modified date gives ModifiedForCapture; with neither date it gives NoDate.
    if (needs.capture && !dates.captured.isValid())
        return dates.modified.isValid() ? DateMark::ModifiedForCapture : DateMark::NoDate;
    return DateMark::None;
}
