#include "helixor/files/gzip_file.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>
#include <new>

namespace helixor {

bool IsGzip(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

namespace {

constexpr size_t kZChunk = std::numeric_limits<uInt>::max() / 2;
constexpr size_t kPiece = size_t{16} << 20;

bool AllZero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

enum class Inflated { Done, Damaged, TooLarge };

// The members from `in` on through zlib, appended to `out`; `in` is left past the last
// member. The output is gathered in pieces that are never zero-filled nor copied as they
// grow, and joined once at the end, each piece let go as it is taken.
Inflated InflateMembers(std::string_view bytes, size_t& in, std::string& out, size_t limit) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
  struct Piece {
    std::unique_ptr<char[]> data;
    size_t used = 0;
  };
  std::vector<Piece> pieces;
  size_t produced = out.size();
  Inflated result = Inflated::Damaged;
  while (true) {
    if (pieces.empty() || pieces.back().used == kPiece) {
      // One byte past the limit tells a file of exactly the limit from a larger one.
      if (produced > limit) {
        result = Inflated::TooLarge;
        break;
      }
      pieces.push_back({std::make_unique_for_overwrite<char[]>(kPiece), 0});
    }
    Piece& piece = pieces.back();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + in));
    z.avail_in = static_cast<uInt>(std::min(bytes.size() - in, kZChunk));
    z.next_out = reinterpret_cast<Bytef*>(piece.data.get() + piece.used);
    z.avail_out = static_cast<uInt>(kPiece - piece.used);
    const uInt inBefore = z.avail_in, outBefore = z.avail_out;
    const int rc = inflate(&z, Z_NO_FLUSH);
    in += inBefore - z.avail_in;
    piece.used += outBefore - z.avail_out;
    produced += outBefore - z.avail_out;
    if (rc == Z_STREAM_END) {
      if (produced > limit) {
        result = Inflated::TooLarge;
        break;
      }
      if (in < bytes.size() && IsGzip(bytes.substr(in))) {
        inflateReset(&z);
        continue;
      }
      result = Inflated::Done;
      break;
    }
    if (rc == Z_BUF_ERROR && z.avail_in == 0 && in == bytes.size()) break;  // cut short
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
  }
  inflateEnd(&z);
  if (result != Inflated::Done) return result;
  out.reserve(produced);
  for (Piece& piece : pieces) {
    out.append(piece.data.get(), piece.used);
    piece.data.reset();
  }
  return result;
}

// The first member whole through libdeflate, when the size its trailer gives (modulo 2^32)
// is one it can have and fits the limit; false to leave it to zlib. `in` is left past it.
bool InflateWholeMember(std::string_view bytes, size_t& in, std::string& out, size_t& produced, size_t limit) {
  if (bytes.size() < 18) return false;
  const auto* end = reinterpret_cast<const unsigned char*>(bytes.data() + bytes.size() - 4);
  const size_t size = size_t{end[0]} | size_t{end[1]} << 8 | size_t{end[2]} << 16 | size_t{end[3]} << 24;
  // Deflate shrinks at most about 1032 to 1: a larger claim is not this member's size.
  if (size > limit || size / 1032 > bytes.size()) return false;
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  if (!d) throw std::bad_alloc();
  out.resize(size);
  size_t used = 0, made = 0;
  const libdeflate_result rc =
      libdeflate_gzip_decompress_ex(d, bytes.data(), bytes.size(), out.data(), out.size(), &used, &made);
  libdeflate_free_decompressor(d);
  // Anything else (a damaged member among them) is left to zlib, which says what it is.
  if (rc != LIBDEFLATE_SUCCESS || made != size) return false;
  in = used;
  produced = made;
  return true;
}

}  // namespace

platform::Result<std::string> Gunzip(std::string_view bytes, const std::string& name, GunzipReport* report,
                                     size_t limit) {
  using R = platform::Result<std::string>;
  try {
    std::string out;
    size_t in = 0, produced = 0;
    if (!InflateWholeMember(bytes, in, out, produced, limit)) {
      in = 0;
      std::string().swap(out);
    }
    Inflated result = Inflated::Done;
    if (in == 0 || (in < bytes.size() && IsGzip(bytes.substr(in)))) result = InflateMembers(bytes, in, out, limit);
    if (result == Inflated::TooLarge)
      return R::Failure("\"" + name + "\" is not read: it inflates to more than " + std::to_string(limit >> 20) +
                        " MB, the most a gzip file is read to.");
    if (result == Inflated::Damaged) return R::Failure("\"" + name + "\" is a damaged or incomplete gzip file.");
    // Zero padding (as tape blocks leave) is passed over; anything else is told.
    if (report) report->trailingBytes = AllZero(bytes.substr(in)) ? 0 : bytes.size() - in;
    return out;
  } catch (const std::bad_alloc&) {
    return R::Failure("\"" + name + "\" cannot be inflated: there is not enough memory.");
  }
}

std::string TrailingBytesWarning(size_t count, const std::string& name) {
  return "\"" + name + "\": " + std::to_string(count) + (count == 1 ? " byte" : " bytes") +
         " after the end of the gzip data were ignored.";
}

std::string Gzip(std::string_view bytes) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out;
  constexpr size_t kChunk = 1u << 30;
  size_t in = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (out.size() - z.total_out < (1 << 16)) out.resize(out.size() + std::max<size_t>(out.size(), 1 << 16));
    const size_t take = std::min(bytes.size() - in, kChunk);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + in));
    z.avail_in = static_cast<uInt>(take);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
    z.avail_out = static_cast<uInt>(std::min(out.size() - z.total_out, kChunk));
    rc = deflate(&z, in + take == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
    in += take - z.avail_in;
  }
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

bool NamesGzipFile(std::string_view path) {
  if (path.size() < 3) return false;
  std::string_view end = path.substr(path.size() - 3);
  return end[0] == '.' && (end[1] == 'g' || end[1] == 'G') && (end[2] == 'z' || end[2] == 'Z');
}

}  // namespace helixor
