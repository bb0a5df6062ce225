#include "model/zoneinfo.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

#include "files/files.hpp"

namespace vesk::model {
namespace {

constexpr std::string_view kZoneDir = "/usr/share/zoneinfo/";
constexpr size_t kMaxFileSize = size_t{1} << 20;  // the largest real one is a few KB
constexpr int32_t kMaxOffset = 26 * 3600;

// Names as the database spells them: letters, digits and "_+-." in parts
// that do not begin with a dot, so no name climbs out of the directory or
// names a hidden file. The directory's other trees ("posix", "right") and
// its helper files are not zones.
bool isZoneName(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  if (name == "Factory" || name == "posixrules") return false;
  if (name.starts_with("posix/") || name.starts_with("right/")) return false;
  size_t partStart = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/') {
      if (i == partStart || name[partStart] == '.') return false;
      partStart = i + 1;
      continue;
    }
    const char c = name[i];
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '+' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::string> readZoneFile(std::string_view name) {
  Result<std::string> bytes =
      files::readWholeFile(std::string(kZoneDir) + std::string(name), kMaxFileSize);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

// Big-endian fields, read only after the caller checked there are enough bytes.
class Bytes {
 public:
  explicit Bytes(std::string_view data) : data_(data) {}
  bool Has(size_t n) const { return data_.size() - pos_ >= n; }
  void Skip(size_t n) { pos_ += n; }
  int64_t Signed(int width) {
    uint64_t v = 0;
    for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<unsigned char>(data_[pos_++]);
    if (width < 8 && (v >> (width * 8 - 1)) != 0) v |= ~uint64_t{0} << (width * 8);
    return static_cast<int64_t>(v);
  }
  uint32_t Count() { return static_cast<uint32_t>(Signed(4)); }
  unsigned char Byte() { return static_cast<unsigned char>(data_[pos_++]); }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

struct Header {
  char version = 0;
  uint32_t isut = 0, isstd = 0, leap = 0, time = 0, type = 0, chars = 0;
};

std::optional<Header> readHeader(Bytes& in) {
  if (!in.Has(44)) return std::nullopt;
  Header h;
  const bool magic = in.Byte() == 'T' && in.Byte() == 'Z' && in.Byte() == 'i' && in.Byte() == 'f';
  h.version = static_cast<char>(in.Byte());
  in.Skip(15);
  h.isut = in.Count();
  h.isstd = in.Count();
  h.leap = in.Count();
  h.time = in.Count();
  h.type = in.Count();
  h.chars = in.Count();
  constexpr uint32_t kMaxCount = 1u << 16;
  if (!magic || h.type == 0 || h.type > 256 || h.time > kMaxCount || h.leap > kMaxCount ||
      h.chars > kMaxCount || (h.isut != 0 && h.isut != h.type) ||
      (h.isstd != 0 && h.isstd != h.type)) {
    return std::nullopt;
  }
  return h;
}

size_t blockSize(const Header& h, size_t timeWidth) {
  return h.time * timeWidth + h.time + h.type * size_t{6} + h.chars + h.leap * (timeWidth + 4) +
         h.isstd + h.isut;
}

}  // namespace

std::optional<ZoneRules> ZoneRules::Parse(std::string name, std::string_view bytes) {
  Bytes in(bytes);
  std::optional<Header> h = readHeader(in);
  if (!h) return std::nullopt;
  int timeWidth = 4;
  if (h->version >= '2') {
    // The 64-bit data follows the 32-bit block: it is the one that covers every year.
    if (!in.Has(blockSize(*h, 4))) return std::nullopt;
    in.Skip(blockSize(*h, 4));
    h = readHeader(in);
    if (!h) return std::nullopt;
    timeWidth = 8;
  }
  if (!in.Has(blockSize(*h, static_cast<size_t>(timeWidth)))) return std::nullopt;

  std::vector<int64_t> times(h->time);
  for (int64_t& t : times) t = in.Signed(timeWidth);
  std::vector<unsigned char> typeOf(h->time);
  for (unsigned char& t : typeOf) t = in.Byte();
  std::vector<int32_t> typeOffset(h->type);
  for (int32_t& off : typeOffset) {
    off = static_cast<int32_t>(in.Signed(4));
    in.Skip(2);  // is-DST and the abbreviation: not needed
    if (off < -kMaxOffset || off > kMaxOffset) return std::nullopt;
  }

  ZoneRules z;
  z.name_ = std::move(name);
  z.offsets_.push_back(typeOffset[0]);
  for (size_t i = 0; i < times.size(); ++i) {
    if (typeOf[i] >= typeOffset.size()) return std::nullopt;
    if (i > 0 && times[i] <= times[i - 1]) return std::nullopt;
    // A change of name or daylight flag alone is no change of offset.
    const int32_t off = typeOffset[typeOf[i]];
    if (off == z.offsets_.back()) continue;
    z.changes_.push_back(times[i]);
    z.offsets_.push_back(off);
  }
  return z;
}

const ZoneRules* ZoneRules::Find(std::string_view name) {
  if (!isZoneName(name)) return nullptr;
  static std::mutex mu;
  static std::map<std::string, std::unique_ptr<ZoneRules>, std::less<>> loaded;
  std::lock_guard lock(mu);
  if (auto it = loaded.find(name); it != loaded.end()) return it->second.get();
  std::unique_ptr<ZoneRules> rules;
  if (std::optional<std::string> bytes = readZoneFile(name)) {
    if (std::optional<ZoneRules> parsed = Parse(std::string(name), *bytes)) {
      rules = std::make_unique<ZoneRules>(std::move(*parsed));
    }
  }
  return loaded.emplace(std::string(name), std::move(rules)).first->second.get();
}

int ZoneRules::OffsetAt(int64_t utcSeconds) const {
  const auto period =
      std::upper_bound(changes_.begin(), changes_.end(), utcSeconds) - changes_.begin();
  return offsets_[static_cast<size_t>(period)];
}

int ZoneRules::OffsetForLocal(int64_t localSeconds) const {
  const size_t last = changes_.size();
  // Offsets are under a day and periods longer, so the period that holds
  // the wall time lies next to the one that holds it read as UTC.
  const size_t near = static_cast<size_t>(
      std::upper_bound(changes_.begin(), changes_.end(), localSeconds) - changes_.begin());
  const size_t from = near >= 2 ? near - 2 : 0, to = std::min(near + 2, last);
  for (size_t i = from; i <= to; ++i) {
    const int64_t utc = localSeconds - offsets_[i];
    if ((i == 0 || changes_[i - 1] <= utc) && (i == last || utc < changes_[i])) return offsets_[i];
  }
  // A skipped wall time: the offset of the period whose end it passed.
  for (size_t i = from; i < to; ++i) {
    if (localSeconds - offsets_[i] >= changes_[i] && localSeconds - offsets_[i + 1] < changes_[i]) {
      return offsets_[i];
    }
  }
  return offsets_[near];
}

}  // namespace vesk::model
