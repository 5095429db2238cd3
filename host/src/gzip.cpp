#include "gzip.hpp"

#include <zlib.h>

#include <algorithm>

namespace {

// An inflating z_stream that is always ended, whichever way the decoding leaves.
class Inflater {
 public:
  Inflater() { ready_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK; }  // 16: gzip framing
  ~Inflater() {
    if (ready_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  bool ready() const { return ready_; }
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

}  // namespace

std::optional<std::string> gunzip(std::string_view compressed) {
  Inflater inflater;
  if (!inflater.ready()) return std::nullopt;
  z_stream& stream = inflater.stream();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());

  // The trailer's last four bytes give the length, a good first guess; held to a ratio text
  // never reaches, so damaged bytes cannot make it claim much memory.
  std::string out;
  if (compressed.size() >= 18) {
    const auto* tail = reinterpret_cast<const unsigned char*>(compressed.data() + compressed.size() - 4);
    const std::size_t stated = tail[0] | tail[1] << 8 | tail[2] << 16 | static_cast<std::size_t>(tail[3]) << 24;
    out.resize(std::min(stated, compressed.size() * 64));
  }
  std::size_t produced = 0;
  for (;;) {
    if (produced == out.size()) out.resize(out.size() * 2 + 4096);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    stream.avail_out = static_cast<uInt>(out.size() - produced);
    const int status = inflate(&stream, Z_NO_FLUSH);
    produced = out.size() - stream.avail_out;
    if (status == Z_STREAM_END) break;
    // Out of input before the end, or damaged data: not a whole member.
    if (status != Z_OK && status != Z_BUF_ERROR) return std::nullopt;
    if (status == Z_BUF_ERROR && stream.avail_in == 0) return std::nullopt;
  }
  if (stream.avail_in != 0) return std::nullopt;  // bytes after the member
  out.resize(produced);
  return out;
}
