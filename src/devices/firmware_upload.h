#pragma once
// Raw streaming of a firmware file to a serial port on a thread of its own,
// paced in fixed chunks; the outcome reaches the page through Out.
#include <chrono>
#include <cstddef>

#include "common/json.h"

namespace quorvel::devices {

inline constexpr size_t kChunkSize = 1024;
inline constexpr std::chrono::milliseconds kChunkPause{10};

json upload(const json& port, const json& baud, const json& firmware);

// The body of an upload thread.
void uploader(const json& port, const json& baud, const json& firmware);

}  // namespace quorvel::devices
