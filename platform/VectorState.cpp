#include "platform/VectorState.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <cstdint>

namespace {
const bool hasAvx = __builtin_cpu_supports("avx");

// CPUID.(EAX=0DH, ECX=1):EAX bit 2: XGETBV can read the in-use state.
bool canReadInUse() {
    unsigned a, b, c, d;
    if (!hasAvx || !__get_cpuid_count(0xD, 1, &a, &b, &c, &d)) return false;
    return (a & 4) != 0;
}
} // namespace

void clearUpperVectorState() {
    // The assembler knows the instruction whatever the compiler targets.
    if (hasAvx) asm volatile("vzeroupper" ::: "memory");
}

bool upperVectorStateDirty() {
    static const bool readable = canReadInUse();
    if (!readable) return false;
    std::uint32_t low, high;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    // Bit 2: the upper halves of YMM0-15; bit 6: the upper halves of ZMM0-15.
    return (low & ((1u << 2) | (1u << 6))) != 0;
}
#else
void clearUpperVectorState() {}
bool upperVectorStateDirty() {
    return false;
}
#endif
