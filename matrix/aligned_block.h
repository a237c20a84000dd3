// Heap blocks that start on a cache line, for matrix rows.
//
// The heap aligns its blocks to 16 bytes, so that many of the vector
// loads of a row cross a cache line: the step's 512-bit kernel on rows 16
// bytes past a line took 17-26 % longer from n = 100 to 2000 and 9 % at
// n = 8000.
// A block is taken kRowLead bytes larger than asked, from calloc where it
// must read zero, so that pages nobody writes are still never touched; it
// starts on the first 64-byte boundary past the heap's address, which is
// kept in the word before the start. Under AddressSanitizer the blocks
// come from posix_memalign instead, so that the sanitizer sees an access
// just before or after a row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define TMATRIX_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TMATRIX_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TMATRIX_UNDER_ADDRESS_SANITIZER
#define TMATRIX_UNDER_ADDRESS_SANITIZER 0
#endif

namespace tmatrix::detail {

inline constexpr std::size_t kRowAlignment = 64;
// What a block holds beyond the bytes asked for: the room before its
// start, at most one alignment.
inline constexpr std::size_t kRowLead = kRowAlignment;

// The heap's blocks are aligned at least for a pointer, so the room
// before an aligned start always holds the heap's address.
static_assert(alignof(std::max_align_t) >= sizeof(void*));

// A block of bytes (>= 1) that starts on kRowAlignment, with zeroed every
// byte zero, or null when the heap has none. bytes + kRowLead cannot
// overflow: the sizes were checked against the machine's memory before.
inline void* takeAlignedBlock(std::size_t bytes, bool zeroed) {
  if constexpr (TMATRIX_UNDER_ADDRESS_SANITIZER) {
    void* block = nullptr;
    if (posix_memalign(&block, kRowAlignment, bytes) != 0) return nullptr;
    if (zeroed) std::memset(block, 0, bytes);
    return block;
  } else {
    void* const base = zeroed ? std::calloc(1, bytes + kRowLead) : std::malloc(bytes + kRowLead);
    if (base == nullptr) return nullptr;
    const std::uintptr_t start =
        (reinterpret_cast<std::uintptr_t>(base) + kRowAlignment) & ~(kRowAlignment - 1);
    auto* const block = reinterpret_cast<unsigned char*>(start);
    std::memcpy(block - sizeof base, &base, sizeof base);
    return block;
  }
}

// Gives back a block of takeAlignedBlock.
inline void releaseAlignedBlock(void* block) {
  if constexpr (TMATRIX_UNDER_ADDRESS_SANITIZER) {
    std::free(block);
  } else {
    void* base;
    std::memcpy(&base, static_cast<unsigned char*>(block) - sizeof base, sizeof base);
    std::free(base);
  }
}

}  // namespace tmatrix::detail
