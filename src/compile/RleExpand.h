#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The panel's side of the run-length packer (RleCompress.h for the stream's
// form): unpacks `packed` in 2-byte units when `unitWidth` is 16, else in
// 1-byte units. Nothing is made past `limit` bytes: a stream that would
// unpack to more, or that ends inside a block, gives no result.
std::optional<std::vector<uint8_t>> RleExpand(std::span<const uint8_t> packed, int unitWidth, size_t limit);
