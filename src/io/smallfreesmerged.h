#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

/// While one lives, the allocator merges each small block as it is freed.
/// Otherwise it keeps them aside and merges them all at once on the next
/// larger request: after a command that freed a million names (a walk's
/// texts and sort keys, a renaming's records) that one merge held the window
/// for a third of a second. Nests.
class SmallFreesMerged {
public:
#ifdef __GLIBC__
    SmallFreesMerged()
    {
        if (depth()++ == 0)
            mallopt(M_MXFAST, 0);
    }
    ~SmallFreesMerged()
    {
        if (--depth() == 0)
            mallopt(M_MXFAST, defaultMaxFast);
    }
#else
    SmallFreesMerged() = default;
#endif
    SmallFreesMerged(const SmallFreesMerged &) = delete;
    SmallFreesMerged &operator=(const SmallFreesMerged &) = delete;

private:
#ifdef __GLIBC__
    static constexpr int defaultMaxFast = 64 * int(sizeof(size_t)) / 4;
    // The window's thread alone makes them.
    static int &depth()
    {
        static int count = 0;
        return count;
    }
#endif
};
