// Writing a whole buffer to a descriptor, through short writes and interruptions.
#pragma once

#include <cstdint>
#include <span>

namespace quimbel {

// 0 once every byte is written, else the errno of the write that failed.
int WriteAll(int fd, std::span<const std::uint8_t> bytes);

}  // namespace quimbel
