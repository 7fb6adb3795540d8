#pragma once
// File helpers shared by the record, text and memory-image services.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/platform-impl.h"

namespace tx::platform {

enum class FileOpen { Read, Create, ReadWrite };

// Opens or creates a file of the current directory; on failure raises the error and
// gives nothing (the caller returns with no effect).
std::optional<uint16_t> openFile(Platform::Impl& s, std::string_view name, FileOpen how);
// Writes every byte or raises (disk full for a short write); false when it raised.
bool writeAll(Platform::Impl& s, uint16_t handle, std::span<const uint8_t> bytes);
// Reads up to out.size() bytes; the count read, or nothing when it raised.
std::optional<size_t> readSome(Platform::Impl& s, uint16_t handle, std::span<uint8_t> out);

}  // namespace tx::platform
