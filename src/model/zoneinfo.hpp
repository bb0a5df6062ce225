#pragma once
// A zone of the system's zone database, read from its TZif file (RFC 8536):
// the instants its offset changes and the offsets, nothing more. Before the
// first change a zone has its first time type's offset; after the last one
// it keeps that change's offset (the rule a file may carry for later years
// is not read).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::model {

class ZoneRules {
 public:
  // The zone of that name under the zone directory, read once per process
  // and kept for its life; null when there is no such zone. Names are the
  // database's own ("Europe/Berlin"), never a path of the caller's making.
  static const ZoneRules* Find(std::string_view name);
  // The rules in a TZif file's bytes; nothing when they are not a sound one.
  static std::optional<ZoneRules> Parse(std::string name, std::string_view bytes);

  const std::string& Name() const { return name_; }
  // Seconds east of UTC at a UTC second.
  int OffsetAt(int64_t utcSeconds) const;
  // The offset that turns a wall-clock second into UTC: in a repeated hour
  // the earlier one's, in a skipped hour the one before the gap.
  int OffsetForLocal(int64_t localSeconds) const;

 private:
  // Period i runs from changes_[i - 1] (from the beginning for i = 0) to
  // changes_[i] (to the end for the last) with offsets_[i].
  std::string name_;
  std::vector<int64_t> changes_;
  std::vector<int32_t> offsets_;
};

}  // namespace vesk::model
