#pragma once
// Turns successive views into the fewest bytes that bring the screen from the
// last frame to the next: only lines that changed are written, all in one
// synchronized update, and an unchanged frame costs nothing.

#include <string>
#include <string_view>
#include <vector>

namespace vesk::term {

class FrameRenderer {
 public:
  // Bytes to write for this view (lines separated by "\n"); empty when the
  // screen already shows it. Lines beyond the known height are not drawn.
  std::string Render(std::string_view view);
  // The terminal changed size: the next frame repaints everything, and no
  // more than `height` lines are drawn (0: no limit).
  void Resize(int height);
  // The screen content is unknown (after a stop): repaint everything.
  void Invalidate() { full_ = true; }

 private:
  std::vector<std::string> lines_;
  bool full_ = true;
  int height_ = 0;
};

}  // namespace vesk::term
