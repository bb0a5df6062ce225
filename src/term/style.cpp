/*
 * Turns text into terminal bytes with colours, attributes, padding, border, margin and size limits
 * applied. The setters each return a changed copy, so a style can be shared and extended freely.
 * Render fills in the active colour profile when none is given and hands a fresh string to
 * RenderTo, which appends to it. RenderTo writes a single line without layout straight out;
 * otherwise it splits and wraps the text, works out the widths, writes the rows from top to bottom
 * and last cuts them to the maximum width.
 */
#include "term/style.hpp"

#include <algorithm>
#include <deque>
#include <vector>

#include "term/ansi.hpp"
#include "term/width.hpp"

namespace vesk::term {

namespace {

constexpr BorderGlyphs kRounded{"─", "─", "│", "│", "╭", "╮", "╰", "╯", "├", "┤", "┼", "┬", "┴"};
constexpr BorderGlyphs kThick{"━", "━", "┃", "┃", "┏", "┓", "┗", "┛", "┣", "┫", "╋", "┳", "┻"};
constexpr BorderGlyphs kNormal{"─", "─", "│", "│", "┌", "┐", "└", "┘", "├", "┤", "┼", "┬", "┴"};

// One SGR sequence built on the stack; rendering a cell must not allocate
// more than its result.
class SGR {
 public:
  // Bit i of attrs selects kCodes[i], so the table must keep the order of the attribute bits:
  // attrs 0b00101 gives "1;3".
  SGR(std::uint8_t attrs, Color fg, Color bg, ColorProfile profile) {
    static constexpr char kCodes[] = {'1', '2', '3', '4',
                                      '7'};  // bold faint italic underline reverse
    put("\x1b[");
    for (int i = 0; i < 5; ++i) {
      if (attrs & (1u << i)) {
        separate();
        data_[size_++] = kCodes[i];
      }
    }
    if (ColorShows(fg, profile)) {
      separate();
      size_ += static_cast<std::size_t>(WriteColorParams(data_ + size_, fg, profile, false));
    }
    if (ColorShows(bg, profile)) {
      separate();
      size_ += static_cast<std::size_t>(WriteColorParams(data_ + size_, bg, profile, true));
    }
    // Only the two-byte opening was written, so nothing shows under this profile. The view becomes
    // empty, since a bare "\x1b[m" would be a reset.
    if (size_ == 2) {
      size_ = 0;
    } else {
      data_[size_++] = 'm';
    }
  }

  // Points into this object, so the SGR must outlive each use of the view.
  std::string_view view() const { return {data_, size_}; }

 private:
  void put(std::string_view s) {
    for (char c : s) data_[size_++] = c;
  }
  void separate() {
    // Beyond the two opening bytes a parameter is already there, so the next one needs a
    // semicolon.
    if (size_ > 2) data_[size_++] = ';';
  }

  // Room for the opening, five attributes with a separator each, two colours with a separator
  // each, and the final 'm'. Writes are not bounds-checked, so another attribute needs two more
  // bytes here.
  char data_[2 + 10 + 2 * (kMaxColorParams + 1) + 1];
  std::size_t size_ = 0;
};

// A view into the caller's text or into a wrapped piece, with its width in cells kept so that it
// is measured once.
struct Line {
  std::string_view text;
  int width;
};

// Negative sizes become 0, which RenderTo takes as "not set" for width, height and maximum width.
int clampPadding(int n) { return n < 0 ? 0 : n; }

}  // namespace

const BorderGlyphs& RoundedBorder() { return kRounded; }
const BorderGlyphs& ThickBorder() { return kThick; }
const BorderGlyphs& NormalBorder() { return kNormal; }

Style Style::withAttr(std::uint8_t bit, bool on) const {
  Style s = *this;
  s.attrs_ =
      on ? static_cast<std::uint8_t>(s.attrs_ | bit) : static_cast<std::uint8_t>(s.attrs_ & ~bit);
  return s;
}

Style Style::Foreground(Color c) const {
  Style s = *this;
  s.fg_ = c;
  return s;
}

Style Style::Background(Color c) const {
  Style s = *this;
  s.bg_ = c;
  return s;
}

Style Style::Bold(bool on) const { return withAttr(kBold, on); }
Style Style::Italic(bool on) const { return withAttr(kItalic, on); }
Style Style::Underline(bool on) const { return withAttr(kUnderline, on); }
Style Style::Reverse(bool on) const { return withAttr(kReverse, on); }
Style Style::Faint(bool on) const { return withAttr(kFaint, on); }

Style Style::Padding(int vertical, int horizontal) const {
  return Padding(vertical, horizontal, vertical, horizontal);
}

Style Style::Padding(int top, int right, int bottom, int left) const {
  Style s = *this;
  s.padTop_ = clampPadding(top);
  s.padRight_ = clampPadding(right);
  s.padBottom_ = clampPadding(bottom);
  s.padLeft_ = clampPadding(left);
  return s;
}

Style Style::MarginTop(int lines) const {
  Style s = *this;
  s.marginTop_ = clampPadding(lines);
  return s;
}

Style Style::MarginBackground(Color c) const {
  Style s = *this;
  s.marginBg_ = c;
  return s;
}

Style Style::Border(const BorderGlyphs& glyphs) const {
  Style s = *this;
  // Keeps the address, not a copy: the glyphs must outlive this style and its copies. The built-in
  // sets live as long as the program.
  s.border_ = &glyphs;
  return s;
}

Style Style::BorderForeground(Color all) const { return BorderForeground(all, all, all, all); }

Style Style::BorderForeground(Color top, Color right, Color bottom, Color left) const {
  Style s = *this;
  s.borderFg_[0] = top;
  s.borderFg_[1] = right;
  s.borderFg_[2] = bottom;
  s.borderFg_[3] = left;
  return s;
}

Style Style::BorderBackground(Color c) const {
  Style s = *this;
  s.borderBg_ = c;
  return s;
}

Style Style::Align(Position horizontal) const {
  Style s = *this;
  s.align_ = std::clamp(horizontal, 0.0, 1.0);
  return s;
}

Style Style::Width(int cells) const {
  Style s = *this;
  s.width_ = clampPadding(cells);
  return s;
}

Style Style::Height(int lines) const {
  Style s = *this;
  s.height_ = clampPadding(lines);
  return s;
}

Style Style::MaxWidth(int cells) const {
  Style s = *this;
  s.maxWidth_ = clampPadding(cells);
  return s;
}

std::string Style::Render(std::string_view text) const {
  return Render(text, ActiveColorProfile());
}

std::string Style::Render(std::string_view text, ColorProfile profile) const {
  std::string out;
  out.reserve(text.size() + 48);
  RenderTo(out, text, profile);
  return out;
}

void Style::RenderTo(std::string& out, std::string_view text, ColorProfile profile) const {
  const SGR full(attrs_, fg_, bg_, profile);
  // Blank cells take the background alone, so underline or reverse does not spread into padding
  // and alignment gaps.
  const SGR space(0, Color(), bg_, profile);
  ansi::LineWriter writer(out);

  bool laidOut = border_ || padTop_ || padRight_ || padBottom_ || padLeft_ || marginTop_ ||
                 width_ || height_ || maxWidth_;
  if (!laidOut && text.find('\n') == std::string_view::npos) {
    writer.Styled(full.view(), text);
    writer.End();
    return;
  }

  // A deque leaves its elements in place when it grows at the end, so the views in lines stay
  // valid; a vector could move the strings.
  std::deque<std::string> wrapped;  // owns the lines that wrapping made
  std::vector<Line> lines;
  int textWidth = 0;
  // The set width includes padding but not the border: width 10 with 2 cells of padding on each
  // side leaves 6 for text, and a border makes the block 12 wide.
  const int fixedTextWidth = width_ > 0 ? std::max(1, width_ - padLeft_ - padRight_) : 0;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    std::string_view raw =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    int w = term::Width(raw);
    if (fixedTextWidth > 0 && w > fixedTextWidth) {
      for (std::string& piece : ansi::WrapLine(raw, fixedTextWidth)) {
        wrapped.push_back(std::move(piece));
        int pw = term::Width(wrapped.back());
        if (pw > fixedTextWidth) {
          // Only a character wider than the whole line gets here.
          wrapped.back() = ansi::Cut(wrapped.back(), 0, fixedTextWidth);
          pw = term::Width(wrapped.back());
        }
        lines.push_back({wrapped.back(), pw});
      }
    } else {
      lines.push_back({raw, w});
      textWidth = std::max(textWidth, w);
    }
    // Tested after the line is stored, so empty text still gives one empty line, as does a
    // trailing newline.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (fixedTextWidth > 0) textWidth = fixedTextWidth;

  const int innerWidth = padLeft_ + textWidth + padRight_;
  const int blockWidth = innerWidth + (border_ ? 2 : 0);
  // The set height includes padding but not border or margin, and taller text is never cut: height
  // 5, padding 1 above and below and 2 lines give 1 filler row.
  const int fillLines =
      std::max(0, height_ - padTop_ - static_cast<int>(lines.size()) - padBottom_);

  static const Color kNone;
  const SGR top(0, border_ ? borderFg_[0] : kNone, borderBg_, profile);
  const SGR right(0, border_ ? borderFg_[1] : kNone, borderBg_, profile);
  const SGR bottom(0, border_ ? borderFg_[2] : kNone, borderBg_, profile);
  const SGR left(0, border_ ? borderFg_[3] : kNone, borderBg_, profile);

  // The caller's string may already hold output; the cut at the end must touch only what is
  // appended from here.
  const std::size_t blockStart = out.size();
  bool firstLine = true;
  auto newLine = [&] {
    if (!firstLine) out += '\n';
    firstLine = false;
  };
  auto leftEdge = [&] {
    if (border_) writer.Plain(left.view(), border_->left);
  };
  auto rightEdge = [&] {
    if (border_) writer.Plain(right.view(), border_->right);
    writer.End();
  };
  auto blankRows = [&](int count) {
    for (int i = 0; i < count; ++i) {
      newLine();
      leftEdge();
      writer.Spaces(space.view(), innerWidth);
      rightEdge();
    }
  };

  if (marginTop_ > 0) {
    const SGR margin(0, Color(), marginBg_, profile);
    for (int i = 0; i < marginTop_; ++i) {
      newLine();
      writer.Spaces(margin.view(), blockWidth);
      writer.End();
    }
  }
  if (border_) {
    newLine();
    writer.Plain(top.view(), border_->topLeft);
    writer.Repeat(top.view(), border_->top, innerWidth);
    writer.Plain(top.view(), border_->topRight);
    writer.End();
  }
  blankRows(padTop_);
  for (const Line& line : lines) {
    newLine();
    leftEdge();
    int gap = std::max(0, textWidth - line.width);
    // Rounds down, so the odd cell goes to the right when centred: a gap of 5 at 0.5 puts 2 cells
    // before the text and 3 after.
    int before = std::clamp(static_cast<int>(gap * align_), 0, gap);
    writer.Spaces(space.view(), padLeft_ + before);
    writer.Styled(full.view(), line.text);
    writer.Spaces(space.view(), gap - before + padRight_);
    rightEdge();
  }
  // Filler rows go below the text, so it stays at the top of a taller block.
  blankRows(fillLines + padBottom_);
  if (border_) {
    newLine();
    writer.Plain(bottom.view(), border_->bottomLeft);
    writer.Repeat(bottom.view(), border_->bottom, innerWidth);
    writer.Plain(bottom.view(), border_->bottomRight);
    writer.End();
  }

  // The limit applies to finished rows, margin and border included, so a block that is too wide
  // loses its right edge. The rows are copied first because out is shortened and refilled.
  if (maxWidth_ > 0 && blockWidth > maxWidth_) {
    std::string block = out.substr(blockStart);
    out.resize(blockStart);
    std::string_view rest = block;
    while (true) {
      std::size_t end = rest.find('\n');
      out += ansi::Cut(rest.substr(0, end), 0, maxWidth_);
      if (end == std::string_view::npos) break;
      out += '\n';
      rest.remove_prefix(end + 1);
    }
  }
}

}  // namespace vesk::term
