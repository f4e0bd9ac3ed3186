#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The bytes this process may still take: the system's available memory,
// within the process's own limits (ulimit -v, -d); nullopt when nothing
// says.
std::optional<std::uint64_t> memoryAvailable();

// Bytes as a person reads them: "3.2 GB", "86 KB", "512 bytes".
std::string bytesText(std::uint64_t bytes);
