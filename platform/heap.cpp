#include "platform/heap.h"

#include <cstdint>
#include <cstdlib>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace nivora {

void startTheHeapOnLargePages(std::size_t bytes)
{
    // Under a limit on the address space every megabyte of it may be wanted for a thread or a
    // picture: nothing is reserved there, and the allocator is left as it is.
    rlimit addressSpace{};
    if (::getrlimit(RLIMIT_AS, &addressSpace) != 0 || addressSpace.rlim_cur != RLIM_INFINITY) return;
    constexpr std::uintptr_t largePage = std::uintptr_t(1) << 21;
    // Allocations from 128 KB on would each have had memory of their own, fresh and in small
    // pages; the heap's free top is kept rather than given back, so that they find the large
    // pages again.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TOP_PAD, int(bytes));
    ::mallopt(M_TRIM_THRESHOLD, int(2 * bytes));
    // The heap's free top, from `before`, where its header lies, and what it is grown by.
    const std::size_t top = ::mallinfo2().keepcost;
    const auto before = reinterpret_cast<std::uintptr_t>(::sbrk(0)) - top;
    void* volatile probe = std::malloc(top + largePage);   // more than the top holds: it grows
    std::free(probe);
    const auto after = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    if (after <= before + top) return;
    const std::uintptr_t first = (before + 2 * sizeof(std::size_t) + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t end = after & ~(largePage - 1);
    if (first >= end) return;
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    // All of it is the free top now, past its header; growing for the probe wrote a word where
    // the probe ended, whose page would keep its 2 MB in small pages. Given back, it is not.
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

bool addressSpaceHasRoomFor(std::size_t bytes)
{
    rlimit addressSpace{};
    if (::getrlimit(RLIMIT_AS, &addressSpace) != 0 || addressSpace.rlim_cur == RLIM_INFINITY) return true;
    // Only reserved, never touched: it costs no memory, only the address space it asks about.
    void* room = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    ::munmap(room, bytes);
    return true;
}

} // namespace nivora
