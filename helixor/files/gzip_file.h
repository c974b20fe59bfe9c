#pragma once
// gzip through zlib and libdeflate: a file that starts with the gzip magic is read through it
// whatever its name, and a name that ends in ".gz" is written through it.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/outcome.h"

namespace helixor {

// The two magic bytes 1f 8b.
bool IsGzip(std::string_view bytes);

// The most a gzip file is inflated to: a larger one is refused rather than filling memory.
inline constexpr size_t kInflateLimit = size_t{1} << 30;

struct GunzipReport {
  // Bytes after the last member that are neither another member nor zero padding.
  size_t trailingBytes = 0;
};

// Every member of a gzip stream, one after another (bgzip and `cat a.gz b.gz` make several).
// Fails, naming `name`, on a damaged or cut-short member, on more than `limit` bytes
// inflated, and when memory runs out.
platform::Result<std::string> Gunzip(std::string_view bytes, const std::string& name, GunzipReport* report = nullptr,
                                     size_t limit = kInflateLimit);

// The warning for bytes left after the last member, naming `name`.
std::string TrailingBytesWarning(size_t count, const std::string& name);

// One gzip member holding `bytes`.
std::string Gzip(std::string_view bytes);

// Whether a file of this name is written compressed.
bool NamesGzipFile(std::string_view path);

}  // namespace helixor
