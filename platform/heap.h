// The process's heap: where the memory of start-up and of the first chart comes from.
#pragma once

#include <cstddef>

namespace nivora {

// Grows the heap by `bytes` at once, asks for large pages (2 MB) for the part grown, keeps it,
// and serves every allocation of up to 32 MB from the heap: where the first touch of memory is
// dear, start-up and the first chart (a star list of several megabytes, its records, the
// windows' pictures) then take a few faults of the memory for every 2 MB rather than one every
// 4 KB. Where the heap cannot grow, only the allocations' place changes; under a limit on the
// address space nothing changes. Call first thing in main, before any thread starts; it sets the
// C library's allocator for the whole process.
void startTheHeapOnLargePages(std::size_t bytes);

// Whether the address space has room for `bytes` more now: false only under a limit on it
// (ulimit -v) that leaves less.
bool addressSpaceHasRoomFor(std::size_t bytes);

} // namespace nivora
