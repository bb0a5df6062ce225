#pragma once
// The whole screen: the error screen, the too-small screen, and the frame
// around every tab (header with tab bar and weather, content, status line,
// footer). View itself is declared with the model.

#include <string>
#include <string_view>
#include <vector>

#include "tui/layout.hpp"

namespace vesk::tui {

struct Model;
enum class Tab : int;

std::string renderMainApp(const Model& m);
// The frame with the shown tab, without any dialog over it.
std::string renderBaseApp(const Model& m);
std::string renderHeaderBlock(const Model& m);
std::string renderNavLine(const Model& m);
// Blank cells between two tab labels.
inline constexpr int kTabGap = 3;
// How much of a tab bar navWidth cells wide the header shows: all of it, or
// what the weather at the right leaves of it.
int shownTabBarWidth(const Model& m, int navWidth);
std::vector<std::string> tabLabels(const Model& m);
// Exactly contentBodyHeight lines, each at least the text width.
std::string surfaceNormalize(const Model& m, std::string_view body);
std::string renderStatusLine(const Model& m, std::string_view text);
FooterLine renderFooter(const Model& m);

// Text from outside the program (plant names, care-log messages, city names,
// the settings file) with every control character shown as U+FFFD, so it
// cannot drive the terminal. Use it on every such text before drawing.
std::string safeText(std::string_view s);

}  // namespace vesk::tui
