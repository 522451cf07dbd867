#include "platform/heap.h"
#include "platform/tests/short_memory.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace nivora {
namespace {

// The flags ("VmFlags") and the name of the mapping that holds an address, from /proc/self/smaps.
struct Mapping {
    std::string name;
    std::string flags;
};

Mapping mappingHolding(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    Mapping found;
    bool holds = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> start >> dash >> end && dash == '-') {
            if (holds) return found;
            holds = start <= at && at < end;
            const std::size_t name = line.find_first_of('[');
            found.name = name == std::string::npos ? "" : line.substr(name);
        } else if (holds && line.rfind("VmFlags:", 0) == 0) {
            found.flags = line.substr(8) + " ";
        }
    }
    return found;
}

// In a process of its own, as the program's main starts it: a buffer of several megabytes, which
// would have had memory of its own, comes from the heap, and past its first 2 MB from the part
// asked for in large pages. Under a limit on the address space, which threads and pictures may
// need whole, the heap is left as it was and the buffer has memory of its own.
TEST(Heap, ABufferOfSeveralMegabytesLiesInTheHeapsLargePagesWhereNoLimitIsSet)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's runtime keeps the heap of its own";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool limited : {false, true}) {
        SCOPED_TRACE(limited ? "a limit on the address space" : "no limit");
        EXPECT_EXIT(
            {
                if (limited) {
                    const ShortMemory limit(rlim_t(1) << 30);
                    startTheHeapOnLargePages(std::size_t(64) << 20);
                } else {
                    startTheHeapOnLargePages(std::size_t(64) << 20);
                }
                const std::vector<char> buffer(std::size_t(6) << 20, 1);
                const Mapping m = mappingHolding(buffer.data() + buffer.size() / 2);
                const bool largePages = m.name == "[heap]" && m.flags.find(" hg ") != std::string::npos;
                std::exit(largePages == !limited ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

// The check start-up makes before Qt takes any memory: room is found where there is no limit or the
// limit leaves it, and refused where the limit does not.
TEST(Heap, RoomInTheAddressSpaceIsFoundWhereTheLimitLeavesIt)
{
    if (!addressSpaceLimitWorks)
        GTEST_SKIP() << "the sanitizer reserves address space of its own";
    EXPECT_TRUE(addressSpaceHasRoomFor(std::size_t(1) << 40));
    const ShortMemory limit(rlim_t(32) << 20);
    EXPECT_TRUE(addressSpaceHasRoomFor(std::size_t(16) << 20));
    EXPECT_FALSE(addressSpaceHasRoomFor(std::size_t(64) << 20));
    EXPECT_TRUE(addressSpaceHasRoomFor(std::size_t(16) << 20));   // the room asked about is given back
}

} // namespace
} // namespace nivora
