// Text compressed as gzip writes it, and inflated back, for tests of
// compressed input.
#pragma once

#include <zlib.h>

#include <stdexcept>
#include <string>

// Compresses text into a single gzip stream in memory and inflates it back. Both directions pass
// 15 + 16 window bits, so the reader accepts only the gzip wrapper that the writer makes. Each
// ends its zlib stream before checking the status, so a failed run does not leave that state
// allocated.
inline std::string gzipped(const std::string& text) {
  z_stream z{};
  // 15 bits of window, 16 more for the gzip wrapper.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::string out(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // One call can finish because the buffer holds at least deflateBound bytes.
  const int status = deflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

inline std::string gunzipped(const std::string& data) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) throw std::runtime_error("inflateInit2 failed");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::string out;
  int status = Z_OK;
  // Truncated input ends in Z_BUF_ERROR once no progress is possible, which leaves the loop and
  // throws.
  while (status == Z_OK) {
    char chunk[1 << 14];
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof(chunk);
    status = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, sizeof(chunk) - z.avail_out);
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("inflate failed");
  return out;
}
