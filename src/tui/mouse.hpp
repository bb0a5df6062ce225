#pragma once
// Mouse input: clicks on tabs, footer hints and plant cards; the wheel. Every
// event is hit-tested against the geometry the view draws with; nothing here
// keeps a layout of its own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/input.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;
enum class Tab : int;

Cmd handleMouse(Model& m, const term::MouseMsg& mouse);

// One clickable tab label: columns [x0, x1) of the header row.
struct tabRegion {
  Tab tab;
  int x0 = 0;
  int x1 = 0;

  friend bool operator==(const tabRegion&, const tabRegion&) = default;
};
// The labels as the tab bar draws them; a label the header cuts for the
// weather is clickable over its drawn part only.
std::vector<tabRegion> tabRegions(const Model& m);
std::optional<Tab> tabAt(const Model& m, int x, int y);

// The key of the footer hint at (x, y), on the framed or the About screen.
std::optional<std::string> footerRegionAt(const Model& m, int x, int y);

// A footer hint's key, handled like a typed key but never as a tab switch.
Cmd handleClickKey(Model& m, std::string_view name);
// The key message a click stands for; none for a name no hint produces.
std::optional<term::KeyMsg> synthKey(std::string_view name);

}  // namespace vesk::tui
