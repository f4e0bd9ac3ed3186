/*
 * Estimates the memory open to the process, from the system's figure and the process's own limits,
 * and words byte counts in decimal units.
 */
#include "platform/Memory.h"

#include "platform/Conversions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

std::optional<std::uint64_t> memoryAvailable() {
    std::optional<std::uint64_t> available;
    if (std::FILE* info = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, info)) {
            unsigned long long kib = 0;
            // Lines with another label convert nothing, so the scan goes on to the next.
            if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
                available = std::uint64_t(kib) * 1024;
                break;
            }
        }
        std::fclose(info);
    }
    // The smallest figure wins; a finite soft limit serves alone when the file gave none, and with
    // neither the result stays empty.
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) continue;
        const auto bytes = std::uint64_t(limit.rlim_cur);
        available = available ? std::min(*available, bytes) : bytes;
    }
    return available;
}

std::string bytesText(std::uint64_t bytes) {
    const char* units[] = {"KB", "MB", "GB", "TB"};
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    double value = double(bytes);
    // At least 1000 bytes get here, so the loop always leaves -1: 1500000 is divided twice, giving
    // 1.5 and unit 1, MB. Past TB the number just grows.
    int unit = -1;
    while (value >= 1000 && unit < 3) {
        value /= 1000;
        ++unit;
    }
    return fixedPoint(value, value < 10 ? 1 : 0) + " " + units[unit];
}
