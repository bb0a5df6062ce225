/*
 * Checks the bytes a FrameRenderer emits to turn one screen into the next. It remembers the last
 * frame, so the order of Render calls matters: the first call, a new size or Invalidate repaints
 * everything, and later calls rewrite changed rows.
 */
#include "term/frame.hpp"

#include <gtest/gtest.h>

namespace vesk::term {
namespace {

// These switch the terminal's synchronized output on and off, so that a frame appears in one step.
constexpr std::string_view kBegin = "\x1b[?2026h";
constexpr std::string_view kEnd = "\x1b[?2026l";

bool synchronized(const std::string& out) {
  return out.substr(0, kBegin.size()) == kBegin && out.size() >= kEnd.size() &&
         out.substr(out.size() - kEnd.size()) == kEnd;
}

TEST(FrameRenderer, FirstFrameRepaintsAllAndAnUnchangedFrameWritesNothing) {
  FrameRenderer r;
  r.Resize(24);
  std::string first = r.Render("alpha\nbeta\n\ngamma");
  EXPECT_TRUE(synchronized(first));
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  for (const char* line : {"\x1b[1;1Halpha", "\x1b[2;1Hbeta", "\x1b[4;1Hgamma"}) {
    // The message skips the leading ESC, so a failure does not move the cursor.
    EXPECT_NE(first.find(line), std::string::npos) << line + 1;
  }
  // No change gives an empty string, without even the synchronization pair.
  EXPECT_EQ(r.Render("alpha\nbeta\n\ngamma"), "");
}

TEST(FrameRenderer, WritesOnlyTheLinesThatChanged) {
  FrameRenderer r;
  r.Resize(24);
  std::string screen;
  for (int i = 0; i < 20; ++i) screen += "line number " + std::to_string(i) + " with some text\n";
  r.Render(screen);

  std::string next = screen;
  // Replaces 13 characters and leaves the space after the 7 in place. Index 7 is screen row 8, as
  // rows count from 1.
  next.replace(next.find("line number 7 "), 13, "LINE NUMBER 7");
  std::string out = r.Render(next);
  EXPECT_TRUE(synchronized(out));
  EXPECT_EQ(out, std::string(kBegin) + "\x1b[8;1H\x1b[2KLINE NUMBER 7 with some text" +
                     std::string(kEnd));

  // A styled line leaves no style open behind it.
  out = r.Render("\x1b[1mbold\x1b[0m\n" + next.substr(next.find('\n') + 1));
  // The second reset is the renderer's own, added after the one in the line.
  EXPECT_EQ(out,
            std::string(kBegin) + "\x1b[1;1H\x1b[2K\x1b[1mbold\x1b[0m\x1b[0m" + std::string(kEnd));
}

TEST(FrameRenderer, ShorterFramesEraseTheRestAndHeightCutsTheFrame) {
  FrameRenderer r;
  r.Resize(24);
  r.Render("a\nb\nc\nd");
  // Row 2 is rewritten, then everything from row 3 down is erased at once.
  EXPECT_EQ(r.Render("a\nB"),
            std::string(kBegin) + "\x1b[2;1H\x1b[2KB\x1b[3;1H\x1b[J" + std::string(kEnd));
  EXPECT_EQ(r.Render("a\nB\nc"), std::string(kBegin) + "\x1b[3;1H\x1b[2Kc" + std::string(kEnd));

  r.Resize(2);  // smaller terminal: everything again, and no more lines than fit
  std::string out = r.Render("a\nB\nc");
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("\x1b[2;1HB"), std::string::npos);
  EXPECT_EQ(out.find('c'), std::string::npos);
  // The change lies below the two visible rows.
  EXPECT_EQ(r.Render("a\nB\nchanged below the screen"), "");

  // Forces a repaint although the visible rows are the same.
  r.Invalidate();
  EXPECT_NE(r.Render("a\nB").find("\x1b[2J"), std::string::npos);
}

}  // namespace
}  // namespace vesk::term
