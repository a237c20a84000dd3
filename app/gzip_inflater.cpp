#include "gzip_inflater.h"

#include <zlib.h>

#include <climits>
#include <new>

namespace app {

namespace {

// 15 bits of window, and 16 more to ask for the gzip wrapper rather than
// zlib's own.
constexpr int kGzipWindowBits = 15 + 16;

}  // namespace

struct GzipInflater::Stream {
  z_stream z{};
  bool started = false;
};

GzipInflater::GzipInflater() : stream_(std::make_unique<Stream>()) { reset(); }

GzipInflater::~GzipInflater() {
  if (stream_->started) inflateEnd(&stream_->z);
}

void GzipInflater::reset() {
  if (stream_->started) inflateEnd(&stream_->z);
  stream_->z = z_stream{};
  stream_->started = inflateInit2(&stream_->z, kGzipWindowBits) == Z_OK;
  at_member_end_ = false;
  failure_ = stream_->started ? "" : "zlib не запускается";
}

bool GzipInflater::needsInput() const { return stream_->z.avail_in == 0; }

void GzipInflater::give(const char* data, std::size_t size) {
  z_stream& z = stream_->z;
  // zlib takes no const input, but does not write it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z.avail_in = static_cast<uInt>(size);
}

std::size_t GzipInflater::inflate(char* into, std::size_t room) {
  if (!failure_.empty()) return 0;
  z_stream& z = stream_->z;
  z.next_out = reinterpret_cast<Bytef*>(into);
  z.avail_out = static_cast<uInt>(room < UINT_MAX ? room : UINT_MAX);
  const uInt wanted = z.avail_out;
  while (z.avail_out == wanted && z.avail_in > 0) {
    // A file of several members, as `cat a.gz b.gz` makes, holds their
    // texts one after another.
    if (at_member_end_) {
      if (inflateReset(&z) != Z_OK) {
        failure_ = "zlib не запускается";
        return 0;
      }
      at_member_end_ = false;
    }
    const int status = ::inflate(&z, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      at_member_end_ = true;
    } else if (status == Z_BUF_ERROR) {
      break;  // no progress possible: more input is wanted
    } else if (status != Z_OK) {
      failure_ = z.msg != nullptr ? z.msg : "zlib error " + std::to_string(status);
      return 0;
    }
  }
  return wanted - z.avail_out;
}

}  // namespace app
