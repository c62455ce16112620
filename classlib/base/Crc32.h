#pragma once
#include <cstdint>
#include <span>

// The CRC-32 of bytes (the polynomial of zip and PNG, reflected, 0xEDB88320), so that a file
// can carry a check its reader recomputes. crc continues an earlier result over more bytes.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
