/*
 * Compares each view line by line with the copy kept from the last one and writes cursor moves,
 * erases and text for the rows that differ. The first frame, and the next one after Resize or
 * Invalidate, clears the screen and draws everything again.
 */
#include "term/frame.hpp"

#include <fmt/format.h>

namespace vesk::term {

namespace {

constexpr std::string_view kBeginSync = "\x1b[?2026h";
constexpr std::string_view kEndSync = "\x1b[?2026l";

// The result points into view. An empty view gives one empty line, and "a\n" gives "a" and ""
// unless height stops it first.
std::vector<std::string_view> splitLines(std::string_view view, int height) {
  std::vector<std::string_view> lines;
  while (height <= 0 || static_cast<int>(lines.size()) < height) {
    auto nl = view.find('\n');
    std::string_view line = view.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    view.remove_prefix(nl + 1);
  }
  return lines;
}

void appendLine(std::string& out, std::string_view line) {
  out += line;
  // Leave no style open to colour the next erase or line.
  if (line.find('\x1b') != std::string_view::npos) out += "\x1b[0m";
}

}  // namespace

std::string FrameRenderer::Render(std::string_view view) {
  std::vector<std::string_view> next = splitLines(view, height_);
  std::string out(kBeginSync);
  if (full_) {
    out += "\x1b[H\x1b[2J";
    for (std::size_t i = 0; i < next.size(); ++i) {
      // The screen was just cleared, so an empty row is already right.
      if (next[i].empty()) continue;
      fmt::format_to(std::back_inserter(out), "\x1b[{};1H", i + 1);
      appendLine(out, next[i]);
    }
    lines_.assign(next.begin(), next.end());
    full_ = false;
  } else {
    for (std::size_t i = 0; i < next.size(); ++i) {
      if (i < lines_.size() && lines_[i] == next[i]) continue;
      // Erase first so no width measuring is needed to clear a shorter line.
      fmt::format_to(std::back_inserter(out), "\x1b[{};1H\x1b[2K", i + 1);
      appendLine(out, next[i]);
      if (i < lines_.size())
        lines_[i] = next[i];
      else
        lines_.emplace_back(next[i]);
    }
    if (next.size() < lines_.size()) {
      // Going from 5 lines to 3 moves to row 4 and erases from there down.
      fmt::format_to(std::back_inserter(out), "\x1b[{};1H\x1b[J", next.size() + 1);
      lines_.resize(next.size());
    }
  }
  // With nothing after the opening marker, no row has changed.
  if (out.size() == kBeginSync.size()) return {};
  out += kEndSync;
  return out;
}

void FrameRenderer::Resize(int height) {
  height_ = height;
  full_ = true;
}

}  // namespace vesk::term
