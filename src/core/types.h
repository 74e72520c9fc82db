#pragma once
/// Fixed-size types that the stored formats use (settings values, header codes).

#include <cstdint>

namespace tessora {

/// A 32-bit unsigned value as the settings store keeps it (little-endian on disk).
using DWORD = std::uint32_t;

}  // namespace tessora
