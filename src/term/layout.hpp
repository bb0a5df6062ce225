#pragma once
// Putting rendered blocks together: measuring, placing in a larger area,
// joining side by side and one below the other. A block is text whose lines
// are separated by "\n"; every line may carry escape sequences.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "term/color.hpp"

namespace vesk::term {

// Where something sits along one axis: 0 at the start, 1 at the end. The
// leftover space before it is the share of the gap, rounded down.
using Position = double;
inline constexpr Position Left = 0.0;
inline constexpr Position Top = 0.0;
inline constexpr Position Center = 0.5;
inline constexpr Position Right = 1.0;
inline constexpr Position Bottom = 1.0;

// Width of the widest line in cells, escape sequences ignored.
int BlockWidth(std::string_view block);

// Number of lines ("" is one empty line).
int BlockHeight(std::string_view block);

// The block inside an area of width x height at the given position. The
// uncovered cells are spaces with the given background (plain spaces when it
// is unset). Narrower lines of the block are filled on the right so the block
// stays rectangular. An area smaller than the block grows to fit it, so a
// block that fills the area already comes back unchanged.
std::string Place(int width, int height, Position horizontal, Position vertical,
                  std::string_view block, Color whitespaceBackground = {});

// Blocks side by side, aligned at the top; shorter blocks are filled with
// blank lines and every block keeps its own width.
std::string JoinHorizontal(const std::vector<std::string_view>& blocks);
std::string JoinHorizontal(std::initializer_list<std::string_view> blocks);

// Blocks one below the other, aligned at the left; lines are filled on the
// right to the widest line.
std::string JoinVertical(const std::vector<std::string_view>& blocks);
std::string JoinVertical(std::initializer_list<std::string_view> blocks);

}  // namespace vesk::term
