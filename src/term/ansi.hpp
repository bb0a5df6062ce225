#pragma once
// Text that carries escape sequences: measuring, stripping, cutting and
// wrapping by display cells while keeping every cell's style intact.
//
// These functions work on one line unless said otherwise. Whatever they return
// never leaves a style open: a piece that ends inside a styled run is closed
// with a reset.

#include <string>
#include <string_view>
#include <vector>

namespace vesk::term::ansi {

inline constexpr std::string_view kReset = "\x1b[0m";

// The text without its escape sequences.
std::string Strip(std::string_view s);

// Display width in cells, escape sequences ignored; the widest line.
int Width(std::string_view s);

// The cells [left, right) of a styled line. The styles in force at `left` are
// opened again in front of the piece, so it looks exactly as it did in place.
// A wide character that straddles either edge is replaced by spaces for its
// cells inside the range, so the piece is exactly right - left cells wide
// whenever the line reaches `right`.
std::string Cut(std::string_view s, int left, int right);

// The line cut to at most `width` cells, ending in `tail` (drawn in the style
// in force where the line was cut) when anything was removed. A line that
// fits is returned unchanged.
std::string Truncate(std::string_view s, int width, std::string_view tail);

// Wraps one styled line to `width` cells: breaks at spaces (a space at a
// break is dropped), and cuts words longer than a line. Styles that run over a
// break are closed at the end of the line and opened again on the next.
std::vector<std::string> WrapLine(std::string_view s, int width);

// Whether the escape sequence is a select-graphic-rendition one (ESC [ ... m).
bool IsSGR(std::string_view sequence);

// Follows which SGR sequences are in force along a line. Everything since the
// last full reset is kept, so replaying it restores the state exactly.
class SGRState {
 public:
  void Apply(std::string_view sequence);
  const std::string& Active() const { return active_; }
  bool Open() const { return !active_.empty(); }

 private:
  std::string active_;
};

// Writes one line as runs of text, each in an SGR sequence ("" = unstyled).
// Neighbouring runs in the same SGR share one sequence; a change of style
// resets first, and End closes whatever is still open. The SGR strings must
// stay alive until the next End.
class LineWriter {
 public:
  explicit LineWriter(std::string& out) : out_(out) {}

  // Text without escape sequences.
  void Plain(std::string_view sgr, std::string_view text);
  void Spaces(std::string_view sgr, int count);
  void Repeat(std::string_view sgr, std::string_view glyph, int count);

  // Text that may carry its own escape sequences. After every reset inside
  // it the run's own SGR is opened again, so pieces styled on their own keep
  // the surrounding style around them.
  void Styled(std::string_view sgr, std::string_view text);

  void End();

 private:
  void open(std::string_view sgr);

  std::string& out_;
  std::string_view current_;  // the SGR in force, as last written
  bool dirty_ = false;        // text styles changed the state beyond current_
};

}  // namespace vesk::term::ansi
