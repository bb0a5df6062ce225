/*
 * Arranges multi-line blocks of styled text into one string: side by side, stacked, or positioned
 * inside a larger area. Each operation splits its blocks into lines with their measured widths,
 * then writes them through an ansi::LineWriter, adding spaces so that columns line up. Blocks are
 * never cut; the result grows to fit the largest.
 */
#include "term/layout.hpp"

#include <algorithm>

#include "term/ansi.hpp"
#include "term/width.hpp"

namespace vesk::term {

namespace {

// The text is a view into the caller's block, so that block must outlive the Line.
struct Line {
  std::string_view text;
  int width;
};

// Returns at least one line, even for an empty block, and a trailing newline adds an empty last
// line. BlockHeight counts the same way.
std::vector<Line> splitLines(std::string_view block) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = block.find('\n', start);
    std::string_view line =
        block.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    lines.push_back({line, term::Width(line)});
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

int widest(const std::vector<Line>& lines) {
  int w = 0;
  for (const Line& line : lines) w = std::max(w, line.width);
  return w;
}

std::string backgroundSGR(Color c) {
  std::string sgr;
  // An empty result means the active profile cannot show the colour, and the padding is then
  // written without a style.
  if (!ColorShows(c, ActiveColorProfile())) return sgr;
  sgr = "\x1b[";
  AppendColorParams(sgr, c, ActiveColorProfile(), true);
  sgr += 'm';
  return sgr;
}

std::string joinVertical(const std::vector<std::string_view>& blocks) {
  std::vector<Line> lines;
  for (std::string_view block : blocks) {
    std::vector<Line> part = splitLines(block);
    lines.insert(lines.end(), part.begin(), part.end());
  }
  // The width is taken over the lines of all blocks together. Stacking "ab" on "c\nlong" pads
  // three lines to 4 columns.
  int width = widest(lines);
  std::string out;
  ansi::LineWriter writer(out);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    writer.Styled({}, lines[i].text);
    writer.Spaces({}, width - lines[i].width);
    writer.End();
  }
  return out;
}

std::string joinHorizontal(const std::vector<std::string_view>& blocks) {
  std::vector<std::vector<Line>> columns;
  std::vector<int> widths;
  std::size_t height = 0;
  for (std::string_view block : blocks) {
    columns.push_back(splitLines(block));
    widths.push_back(widest(columns.back()));
    height = std::max(height, columns.back().size());
  }
  std::string out;
  ansi::LineWriter writer(out);
  for (std::size_t row = 0; row < height; ++row) {
    if (row > 0) out += '\n';
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const std::vector<Line>& column = columns[c];
      // A column that has run out of lines keeps used at 0 and is filled to its full width, so the
      // columns to its right stay in place.
      int used = 0;
      if (row < column.size()) {
        writer.Styled({}, column[row].text);
        used = column[row].width;
      }
      writer.Spaces({}, widths[c] - used);
    }
    writer.End();
  }
  return out;
}

}  // namespace

int BlockWidth(std::string_view block) { return term::Width(block); }

int BlockHeight(std::string_view block) {
  return 1 + static_cast<int>(std::count(block.begin(), block.end(), '\n'));
}

std::string Place(int width, int height, Position horizontal, Position vertical,
                  std::string_view block, Color whitespaceBackground) {
  std::vector<Line> lines = splitLines(block);
  const int blockWidth = widest(lines);
  const int blockHeight = static_cast<int>(lines.size());
  // The area is at least as large as the block, so neither gap can be negative, which the clamps
  // below require of their upper bound.
  const int areaWidth = std::max(width, blockWidth);
  const int areaHeight = std::max(height, blockHeight);
  const int gapX = areaWidth - blockWidth;
  const int gapY = areaHeight - blockHeight;
  // The position is the share of the gap put before the block. A gap of 5 at 0.5 gives 2.5, cut to
  // 2, so the odd column goes to the right. Values outside 0 to 1 are clamped to the edges.
  const int left = std::clamp(static_cast<int>(gapX * horizontal), 0, gapX);
  const int above = std::clamp(static_cast<int>(gapY * vertical), 0, gapY);

  const std::string space = backgroundSGR(whitespaceBackground);
  std::string out;
  out.reserve(block.size() +
              static_cast<std::size_t>(gapY) * static_cast<std::size_t>(areaWidth + 1) +
              lines.size() * (static_cast<std::size_t>(gapX) + 2 * space.size() + 8));
  ansi::LineWriter writer(out);
  // Shared by blankRow and the loop over lines: each row but the first is preceded by a newline,
  // so the result has no trailing one.
  int row = 0;
  auto blankRow = [&] {
    if (row++ > 0) out += '\n';
    writer.Spaces(space, areaWidth);
    writer.End();
  };
  for (int i = 0; i < above; ++i) blankRow();
  for (const Line& line : lines) {
    if (row++ > 0) out += '\n';
    if (line.width == areaWidth) {
      out += line.text;  // a full line is kept byte for byte
      continue;
    }
    writer.Spaces(space, left);
    writer.Styled({}, line.text);
    // Lines shorter than the block's widest one start at the same left column and get the
    // difference added on the right, so the block moves as a unit.
    writer.Spaces(space, areaWidth - left - line.width);
    writer.End();
  }
  for (int i = above + blockHeight; i < areaHeight; ++i) blankRow();
  return out;
}

std::string JoinHorizontal(const std::vector<std::string_view>& blocks) {
  return joinHorizontal(blocks);
}

std::string JoinHorizontal(std::initializer_list<std::string_view> blocks) {
  return joinHorizontal(std::vector<std::string_view>(blocks));
}

std::string JoinVertical(const std::vector<std::string_view>& blocks) {
  return joinVertical(blocks);
}

std::string JoinVertical(std::initializer_list<std::string_view> blocks) {
  return joinVertical(std::vector<std::string_view>(blocks));
}

}  // namespace vesk::term
