// Builds zip archives in memory: stored and deflated entries, and broken ones
// whose headers claim a size or CRC the data does not have. Every entry is
// dated 1980-01-01, so an archive's bytes depend on its entries alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ZipEntry {
    ZipEntry(std::string n, std::string d, bool packed = false, std::optional<uint32_t> size = {},
             std::optional<uint32_t> crc = {})
        : name(std::move(n)), data(std::move(d)), deflate(packed), declaredSize(size), declaredCrc(crc) {}

    std::string name;
    std::string data;
    bool deflate = false;
    std::optional<uint32_t> declaredSize;  // uncompressed size written in both headers
    std::optional<uint32_t> declaredCrc;
};

std::string ZipBytes(const std::vector<ZipEntry>& entries);
