#pragma once

#include <functional>

/// Runs work over the indexes 0 to count-1 a few threads at once, in ranges
/// [from, to) that together cover each index once, and returns when all are
/// done.
/// For thousands of file-system calls that mostly wait on the kernel; fewer
/// than a few hundred stay on the calling thread. work must be safe to run
/// on several threads, each on its own range.
void inParts(int count, const std::function<void(int from, int to)> &work);
