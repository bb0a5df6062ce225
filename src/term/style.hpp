#pragma once
// A Style is a plain value describing how a block of text looks: colours,
// attributes, padding, border, alignment and size. Every setter returns a
// changed copy, so styles can be shared and derived freely.
//
// Render lays the text out as a rectangle: every line is filled to the
// block's width, and no line leaves a style open past its end.

#include <cstdint>
#include <string>
#include <string_view>

#include "term/color.hpp"
#include "term/colorprofile.hpp"
#include "term/layout.hpp"

namespace vesk::term {

// Glyphs of a box; every glyph is one cell wide.
struct BorderGlyphs {
  std::string_view top, bottom, left, right;
  std::string_view topLeft, topRight, bottomLeft, bottomRight;
  std::string_view middleLeft, middleRight, middle, middleTop, middleBottom;
};

const BorderGlyphs& RoundedBorder();  // ╭─╮ │ ╰─╯
const BorderGlyphs& ThickBorder();    // ┏━┓ ┃ ┗━┛
const BorderGlyphs& NormalBorder();   // ┌─┐ │ └─┘

class Style {
 public:
  Style Foreground(Color c) const;
  Style Background(Color c) const;
  Style Bold(bool on = true) const;
  Style Italic(bool on = true) const;
  Style Underline(bool on = true) const;
  Style Reverse(bool on = true) const;
  Style Faint(bool on = true) const;

  // Space inside the border, painted with the background only.
  Style Padding(int vertical, int horizontal) const;
  Style Padding(int top, int right, int bottom, int left) const;

  // Blank lines above the block (outside the border), as wide as the block.
  Style MarginTop(int lines) const;
  Style MarginBackground(Color c) const;

  // A border on all four sides.
  Style Border(const BorderGlyphs& glyphs) const;
  Style BorderForeground(Color all) const;
  Style BorderForeground(Color top, Color right, Color bottom, Color left) const;
  Style BorderBackground(Color c) const;

  Style Align(Position horizontal) const;

  // Width of the block inside its border, padding included (0 = as wide as
  // the text). Narrower text is filled with the background; wider text is
  // wrapped at spaces.
  Style Width(int cells) const;
  // Lines inside the border, padding included (0 = as tall as the text).
  // Shorter text is filled with blank lines at the bottom; taller text is
  // kept whole.
  Style Height(int lines) const;
  // Lines of the finished block (border included) are cut to this many cells
  // (0 = no limit).
  Style MaxWidth(int cells) const;

  Color GetForeground() const { return fg_; }
  Color GetBackground() const { return bg_; }
  bool GetBold() const { return attrs_ & kBold; }
  bool GetUnderline() const { return attrs_ & kUnderline; }
  bool GetReverse() const { return attrs_ & kReverse; }
  const BorderGlyphs* GetBorder() const { return border_; }
  Color GetBorderBackground() const { return borderBg_; }
  int GetHorizontalPadding() const { return padLeft_ + padRight_; }
  int GetVerticalPadding() const { return padTop_ + padBottom_; }

  // Renders for the active colour profile.
  std::string Render(std::string_view text) const;
  std::string Render(std::string_view text, ColorProfile profile) const;
  // Appends the rendering to out, for callers that build large screens.
  void RenderTo(std::string& out, std::string_view text, ColorProfile profile) const;

  bool operator==(const Style&) const = default;

 private:
  enum : std::uint8_t {
    kBold = 1,
    kFaint = 2,
    kItalic = 4,
    kUnderline = 8,
    kReverse = 16,
  };
  Style withAttr(std::uint8_t bit, bool on) const;

  Color fg_, bg_;
  Color borderFg_[4];  // top, right, bottom, left
  Color borderBg_, marginBg_;
  std::uint8_t attrs_ = 0;
  const BorderGlyphs* border_ = nullptr;
  int padTop_ = 0, padRight_ = 0, padBottom_ = 0, padLeft_ = 0;
  int marginTop_ = 0;
  int width_ = 0, height_ = 0, maxWidth_ = 0;
  Position align_ = Left;
};

}  // namespace vesk::term
