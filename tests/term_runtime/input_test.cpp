/*
 * Tests the decoder that turns raw terminal bytes into key, mouse and paste events. DecodeInput
 * handles a complete buffer, while an InputDecoder is fed piece by piece and holds back an
 * unfinished tail until more bytes or a Flush settle it. Most expectations compare the text that
 * Describe gives for events. The last test feeds random streams in different cuts and requires the
 * same characters and events from them.
 */
#include "term/input.hpp"

#include <gtest/gtest.h>

#include <random>

#include "support.hpp"

namespace vesk::term {
namespace {

using testing::Describe;
using Events = std::vector<std::string>;

// One key as a terminal sends it. The terminal's name only labels failures, and the bytes are a
// std::string because ctrl+@ is a NUL.
struct KeyCase {
  const char* terminal;
  std::string bytes;
  const char* name;
};

// The keys as the usual terminals send them (with their default settings;
// rxvt's and the Linux console's own forms included).
const KeyCase kKeys[] = {
    {"any", "q", "q"},
    {"any", " ", " "},
    {"any", "Q", "Q"},
    {"any", "\xd0\xb9", "й"},
    {"any", "\xe2\x82\xac", "€"},
    {"any", "\xf0\x9f\x8c\xb1", "🌱"},
    {"any", "\r", "enter"},
    {"any", "\t", "tab"},
    {"any", "\x7f", "backspace"},
    {"any", "\x08", "ctrl+h"},
    {"any", std::string("\x00", 1), "ctrl+@"},
    {"any", "\x01", "ctrl+a"},
    {"any", "\x03", "ctrl+c"},
    {"any", "\x04", "ctrl+d"},
    {"any", "\x15", "ctrl+u"},
    {"any", "\x1a", "ctrl+z"},
    {"any", "\n", "ctrl+j"},
    {"any", "\x1c", "ctrl+\\"},
    {"any", "\x1f", "ctrl+_"},
    {"any", "\x1b", "esc"},
    {"any", "\x1bx", "alt+x"},
    {"any", "\x1bX", "alt+X"},
    {"any", "\x1b\xd0\xb9", "alt+й"},
    {"any", "\x1b\x7f", "alt+backspace"},
    {"any", "\x1b\r", "alt+enter"},
    {"any", "\x1b\x03", "ctrl+alt+c"},
    {"any", "\x1b[", "alt+["},
    {"any", "\x1bO", "alt+O"},
    {"xterm", "\x1b[A", "up"},
    {"xterm", "\x1b[B", "down"},
    {"xterm", "\x1b[C", "right"},
    {"xterm", "\x1b[D", "left"},
    {"xterm", "\x1bOA", "up"},  // application cursor mode
    {"xterm", "\x1bOD", "left"},
    {"xterm", "\x1b[H", "home"},
    {"xterm", "\x1b[F", "end"},
    {"xterm", "\x1b[2~", "insert"},
    {"xterm", "\x1b[3~", "delete"},
    {"xterm", "\x1b[5~", "pgup"},
    {"xterm", "\x1b[6~", "pgdown"},
    {"xterm", "\x1bOP", "f1"},
    {"xterm", "\x1bOQ", "f2"},
    {"xterm", "\x1bOR", "f3"},
    {"xterm", "\x1bOS", "f4"},
    {"xterm", "\x1b[15~", "f5"},
    {"xterm", "\x1b[17~", "f6"},
    {"xterm", "\x1b[18~", "f7"},
    {"xterm", "\x1b[19~", "f8"},
    {"xterm", "\x1b[20~", "f9"},
    {"xterm", "\x1b[21~", "f10"},
    {"xterm", "\x1b[23~", "f11"},
    {"xterm", "\x1b[24~", "f12"},
    {"xterm", "\x1b[Z", "shift+tab"},
    {"xterm", "\x1b[1;5A", "ctrl+up"},
    {"xterm", "\x1b[1;2D", "shift+left"},
    {"xterm", "\x1b[1;3C", "alt+right"},
    {"xterm", "\x1b[1;6B", "ctrl+shift+down"},
    {"xterm", "\x1b[1;8A", "ctrl+alt+shift+up"},
    {"xterm", "\x1b[1;5H", "ctrl+home"},
    {"xterm", "\x1b[1;2F", "shift+end"},
    {"xterm", "\x1b[1;2P", "shift+f1"},
    {"xterm", "\x1b[1;5S", "ctrl+f4"},
    {"xterm", "\x1b[15;5~", "ctrl+f5"},
    {"xterm", "\x1b[24;2~", "shift+f12"},
    {"xterm", "\x1b[3;2~", "shift+delete"},
    {"xterm", "\x1b[5;5~", "ctrl+pgup"},
    {"xterm", "\x1b[6;3~", "alt+pgdown"},
    {"xterm", "\x1b[27;2;13~", "shift+enter"},  // modifyOtherKeys
    {"xterm", "\x1b[27;5;105~", "ctrl+i"},
    {"vte", "\x1bOH", "home"},
    {"vte", "\x1bOF", "end"},
    {"vte", "\x1b[1;5D", "ctrl+left"},
    {"vte", "\x1b[1;2Q", "shift+f2"},
    {"vte", "\x1b[3;5~", "ctrl+delete"},
    {"kitty", "\x1b[27u", "esc"},
    {"kitty", "\x1b[13u", "enter"},
    {"kitty", "\x1b[13;5u", "ctrl+enter"},
    {"kitty", "\x1b[9;2u", "shift+tab"},
    {"kitty", "\x1b[127;5u", "ctrl+backspace"},
    {"kitty", "\x1b[99;5u", "ctrl+c"},
    {"kitty", "\x1b[97;7u", "ctrl+alt+a"},
    {"kitty", "\x1b[97;2u", "A"},
    {"kitty", "\x1b[1081u", "й"},
    {"kitty", "\x1b[1;5P", "ctrl+f1"},
    {"kitty", "\x1b[1;1:1A", "up"},  // with an event type
    {"alacritty", "\x1b[1;5C", "ctrl+right"},
    {"alacritty", "\x1b[1;3A", "alt+up"},
    {"alacritty", "\x1b[2;5~", "ctrl+insert"},
    {"rxvt", "\x1b[7~", "home"},
    {"rxvt", "\x1b[8~", "end"},
    {"rxvt", "\x1b[11~", "f1"},
    {"rxvt", "\x1b[14~", "f4"},
    {"rxvt", "\x1b[a", "shift+up"},
    {"rxvt", "\x1b[d", "shift+left"},
    {"rxvt", "\x1bOa", "ctrl+up"},
    {"rxvt", "\x1bOc", "ctrl+right"},
    {"rxvt", "\x1b[2$", "shift+insert"},
    {"rxvt", "\x1b[7$", "shift+home"},
    {"rxvt", "\x1b[5^", "ctrl+pgup"},
    {"rxvt", "\x1b[8@", "ctrl+shift+end"},
    {"rxvt", "\x1b\x1b[A", "alt+up"},
    {"rxvt", "\x1b\x1bOB", "alt+down"},
    {"rxvt", "\x1b\x1b[5~", "alt+pgup"},
    {"rxvt", "\x1bOM", "enter"},  // keypad
    {"rxvt", "\x1bOq", "1"},
    {"tmux", "\x1b[1~", "home"},
    {"tmux", "\x1b[4~", "end"},
    {"tmux", "\x1bOB", "down"},
    {"tmux", "\x1b[1;5B", "ctrl+down"},
    {"tmux", "\x1b[Z", "shift+tab"},
    {"screen", "\x1b[1~", "home"},
    {"screen", "\x1b[4~", "end"},
    {"linux", "\x1b[[A", "f1"},
    {"linux", "\x1b[[B", "f2"},
    {"linux", "\x1b[[E", "f5"},
    {"linux", "\x1b[17~", "f6"},
    {"linux", "\x1b[1~", "home"},
    {"linux", "\x1b[4~", "end"},
    {"linux", "\x1b[2~", "insert"},
    {"linux", "\x1b[6~", "pgdown"},
};

TEST(InputDecoder, KnowsEveryTerminalsKeys) {
  // A modifier parameter is 1 plus the sum of shift 1, alt 2 and ctrl 4: in "\x1b[1;6B" 6 - 1 = 5
  // means ctrl+shift, and in "\x1b[97;7u" 7 - 1 = 6 means ctrl+alt. Shift on a letter is folded
  // into the letter, so "\x1b[97;2u" is "A". DecodeInput treats the end of the bytes as final,
  // which is why a lone ESC is already "esc" and "\x1b[" is "alt+[".
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(std::string(c.terminal) + " " + c.name);
    EXPECT_EQ(Describe(DecodeInput(c.bytes)), Events{std::string("key:") + c.name});
  }
}

TEST(InputDecoder, EveryKeyNameReadsBack) {
  for (const KeyCase& c : kKeys) {
    auto events = DecodeInput(c.bytes);
    ASSERT_EQ(events.size(), 1u) << c.name;
    const KeyMsg& key = std::get<KeyMsg>(events[0]);
    // The name must carry the whole key: reading it back has to give an equal KeyMsg, modifiers
    // and characters included.
    auto parsed = ParseKey(key.String());
    ASSERT_TRUE(parsed) << c.name;
    EXPECT_EQ(*parsed, key) << c.name;
  }
  // Empty names, several letters behind a modifier and invalid UTF-8 are refused.
  EXPECT_FALSE(ParseKey(""));
  EXPECT_FALSE(ParseKey("shift+a"));  // a shifted letter arrives as itself
  EXPECT_FALSE(ParseKey("ctrl+ab"));
  EXPECT_FALSE(ParseKey("\xff"));
}

TEST(InputDecoder, CharactersArrivingTogetherAreOneKeyButARepeatedKeyRepeats) {
  // Different characters that arrive in one read form one key event, but a run of the same
  // character is taken as a held key and split up. A control byte, an escape, a paste or a mouse
  // report ends the burst before it, and the text after it starts a new one.
  struct Case {
    std::string bytes;
    Events want;
  } cases[] = {
      {"w", {"key:w"}},
      {"yqs", {"key:yqs"}},  // an unbracketed paste
      {"wq й", {"key:wq й"}},
      {"jjjj", {"key:j", "key:j", "key:j", "key:j"}},  // auto-repeat: one move each
      {"  ", {"key: ", "key: "}},
      {"ab\x1b[Acd\rq", {"key:ab", "key:up", "key:cd", "key:enter", "key:q"}},
      {"Peace\x1b[200~ Lily\x1b[201~!", {"key:Peace", "paste: Lily", "key:!"}},
      {"ab\x1bxcd", {"key:ab", "key:alt+x", "key:cd"}},
      {"a\x1b[<0;10;5Mb", {"key:a", "mouse:left press@9,4", "key:b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(DecodeInput(c.bytes)), c.want) << c.bytes;

  auto events = DecodeInput("yqs");
  // A reference into events, which must therefore stay alive for the checks below.
  const KeyMsg& burst = std::get<KeyMsg>(events.at(0));
  EXPECT_TRUE(burst.IsText());
  EXPECT_TRUE(burst.IsBurst());
  EXPECT_EQ(burst.runes, U"yqs");
  EXPECT_FALSE(std::get<KeyMsg>(DecodeInput("q").at(0)).IsBurst());
  EXPECT_EQ(std::get<KeyMsg>(DecodeInput("й").at(0)).runes, U"й");

  // A long burst stays text, read by read, and nothing of it is lost.
  InputDecoder d;
  std::vector<InputEvent> big;
  // The chunk mixes letters, since a run of a single one would be split into repeats. It has 2000
  // + 2 + 2000 = 4002 bytes.
  const std::string chunk = std::string(2000, 'x') + "yq" + std::string(2000, 'z');
  std::size_t fed = 0;
  while (fed < (1u << 18)) {
    d.Feed(chunk, big);
    fed += chunk.size();
  }
  // The text is ASCII, so one byte is one character and the sum has to match the bytes fed.
  std::size_t runes = 0;
  for (const auto& e : big) runes += std::get<KeyMsg>(e).runes.size();
  EXPECT_EQ(runes, fed);
  // One event for each Feed: 66 chunks are needed to pass 262144 bytes. Text from separate reads
  // is not merged.
  EXPECT_EQ(big.size(), fed / chunk.size());

  for (const char* bytes : {"\x08", "\x1bx", "\r", "\x1b[A"}) {
    // Taken by value, because the vector returned by DecodeInput is gone at the end of this
    // statement.
    auto k = std::get<KeyMsg>(DecodeInput(bytes).at(0));
    EXPECT_FALSE(k.IsText()) << k.String();
    // Even alt+x leaves runes empty, so code that inserts runes as typed text does not insert
    // shortcuts.
    EXPECT_TRUE(k.runes.empty()) << k.String();
  }
}

TEST(InputDecoder, InvalidUtf8BecomesReplacementCharacters) {
  // The three bytes of a surrogate become three equal characters and so count as a repeated key,
  // while "a\x80z" stays one burst. A valid start that is cut off at the end gives one replacement
  // for both of its bytes.
  struct Case {
    std::string bytes;
    Events want;
  } cases[] = {
      {"\xff", {"key:\xef\xbf\xbd"}},
      {"a\x80z", {"key:a\xef\xbf\xbdz"}},
      {"\xc3(", {"key:\xef\xbf\xbd("}},
      {"\xed\xa0\x80",
       {"key:\xef\xbf\xbd", "key:\xef\xbf\xbd", "key:\xef\xbf\xbd"}},  // a surrogate
      {"\xe2\x82", {"key:\xef\xbf\xbd"}},                              // cut at the end
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(DecodeInput(c.bytes)), c.want) << c.bytes;
}

TEST(InputDecoder, MouseReports) {
  // Builds the older report form from zero-based coordinates. The three values are single bytes
  // offset by 32, and positions count from 1, hence 33. At x = 200 the byte is 233, so the decoder
  // has to take these bytes raw and not as UTF-8.
  auto x10 = [](int b, int x, int y) {
    return std::string("\x1b[M") + static_cast<char>(32 + b) + static_cast<char>(33 + x) +
           static_cast<char>(33 + y);
  };
  // Reported positions count from 1 and events from 0, so 10;5 becomes 9,4. The button code is a
  // sum: 4 shift, 8 alt, 16 ctrl, 32 motion, 64 wheel. Thus 80 = 64 + 16 is ctrl+wheel up, and 35
  // = 32 + 3 is motion with no button. A final "m" marks a release that still names its button,
  // while the older form has just code 3 and cannot say which button it was.
  struct Case {
    std::string bytes;
    const char* want;
  } cases[] = {
      {"\x1b[<0;10;5M", "mouse:left press@9,4"},
      {"\x1b[<0;10;5m", "mouse:left release@9,4"},
      {"\x1b[<1;1;1M", "mouse:middle press@0,0"},
      {"\x1b[<2;3;4M", "mouse:right press@2,3"},
      {"\x1b[<32;11;5M", "mouse:left motion@10,4"},
      {"\x1b[<35;11;5M", "mouse:motion@10,4"},
      {"\x1b[<64;3;4M", "mouse:wheel up@2,3"},
      {"\x1b[<65;3;4M", "mouse:wheel down@2,3"},
      {"\x1b[<66;3;4M", "mouse:wheel left@2,3"},
      {"\x1b[<67;3;4M", "mouse:wheel right@2,3"},
      {"\x1b[<4;3;4M", "mouse:shift+left press@2,3"},
      {"\x1b[<8;3;4M", "mouse:alt+left press@2,3"},
      {"\x1b[<16;3;4M", "mouse:ctrl+left press@2,3"},
      {"\x1b[<80;3;4M", "mouse:ctrl+wheel up@2,3"},
      {"\x1b[<128;3;4M", "mouse:backward press@2,3"},
      {"\x1b[<0;300;200M", "mouse:left press@299,199"},
      {x10(0, 9, 4), "mouse:left press@9,4"},
      {x10(3, 9, 4), "mouse:release@9,4"},
      {x10(2, 0, 0), "mouse:right press@0,0"},
      {x10(64, 1, 2), "mouse:wheel up@1,2"},
      {x10(65, 1, 2), "mouse:wheel down@1,2"},
      {x10(32, 5, 6), "mouse:left motion@5,6"},
      {x10(16, 200, 200), "mouse:ctrl+left press@200,200"},
      {"\x1b[32;10;5M", "mouse:left press@9,4"},  // urxvt
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(DecodeInput(c.bytes)), Events{c.want}) << c.want;
  }
  // Broken reports are dropped whole, and what follows still decodes.
  for (const char* bad : {"\x1b[<0;10M", "\x1b[<0;0;5M", "\x1b[<;1;1M", "\x1b[<0;1;1;1M"}) {
    // The trailing "q" shows where the bad report ends: leftover bytes would turn up as extra
    // keys. The message skips the ESC.
    EXPECT_EQ(Describe(DecodeInput(std::string(bad) + "q")), Events{"key:q"}) << bad + 1;
  }
}

TEST(InputDecoder, BracketedPasteIsOneEventAndNeverKeys) {
  EXPECT_EQ(Describe(DecodeInput("\x1b[200~q\x1b[201~")), Events{"paste:q"});
  // Inside a paste, an arrow sequence and ctrl+c are content. Decoded as keys, pasted text could
  // trigger commands.
  EXPECT_EQ(Describe(DecodeInput("a\x1b[200~hello\r\nмир\x1b[A\x03\x1b[201~b")),
            (Events{"key:a", "paste:hello\r\nмир\x1b[A\x03", "key:b"}));
  EXPECT_EQ(Describe(DecodeInput("\x1b[200~\xff\x1b[201~")), Events{"paste:\xef\xbf\xbd"});
  // An empty paste produces no event at all.
  EXPECT_EQ(Describe(DecodeInput("\x1b[200~\x1b[201~q")), Events{"key:q"});

  // Split anywhere, the end marker included, it is still one paste.
  const std::string stream = "x\x1b[200~one two\x1b[201~y";
  // Tries every split into two non-empty parts, so the cut also falls inside both markers.
  for (std::size_t cut = 1; cut < stream.size(); ++cut) {
    InputDecoder d;
    auto events = d.Feed(stream.substr(0, cut));
    d.Feed(stream.substr(cut), events);
    EXPECT_FALSE(d.Pending());
    EXPECT_EQ(Describe(events), (Events{"key:x", "paste:one two", "key:y"})) << cut;
  }

  // Waiting inside a paste is not an unfinished escape.
  InputDecoder d;
  EXPECT_TRUE(d.Feed("\x1b[200~abc\x1b").empty());
  // The trailing ESC may be the start of the end marker and is held back. Pending stays false,
  // because reading that ESC as a key after a quiet wait would break up the paste.
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(Describe(d.Feed("[201~")), Events{"paste:abc"});
}

TEST(InputDecoder, HugePasteArrivesInBoundedPiecesWithNothingLost) {
  std::string text;
  while (text.size() < InputDecoder::kMaxPasteBytes * 2 + 100) text += "ёлка ";  // 2-byte letters
  InputDecoder d;
  std::vector<InputEvent> events = d.Feed("\x1b[200~");
  // The pieces have an odd size, so cuts fall inside two-byte letters as well as between them.
  for (std::size_t i = 0; i < text.size(); i += 4093)
    d.Feed(std::string_view(text).substr(i, 4093), events);
  d.Feed("\x1b[201~", events);
  // The text is longer than two full pieces, so it needs at least three.
  ASSERT_GE(events.size(), 3u);
  std::string joined;
  for (const auto& e : events) {
    std::string piece = std::get<PasteMsg>(e).String();
    EXPECT_LE(piece.size(), InputDecoder::kMaxPasteBytes);
    // A character split between two pieces would show up as a replacement character in them.
    EXPECT_EQ(piece.find("\xef\xbf\xbd"), std::string::npos);  // no character cut in two
    joined += piece;
  }
  EXPECT_EQ(joined, text);
}

TEST(InputDecoder, SplitSequencesAreJoinedAndALoneEscWaitsForFlush) {
  // In the older mouse form the bytes arrive one at a time: ' ' is button 32 - 32 = 0, '*' is
  // column 42 - 33 = 9 and '%' is row 37 - 33 = 4.
  struct Case {
    std::vector<std::string> pieces;
    Events want;
  } cases[] = {
      {{"\x1b", "[A"}, {"key:up"}},
      {{"\x1b[", "1;5", "A"}, {"key:ctrl+up"}},
      {{"\x1b[<0;1", "0;5", "M"}, {"mouse:left press@9,4"}},
      {{"\x1b[M", " ", "*", "%"}, {"mouse:left press@9,4"}},
      {{"\xd0", "\xb9"}, {"key:й"}},
      {{"\xf0\x9f", "\x8c\xb1"}, {"key:🌱"}},
      {{"\x1b\x1b", "[B"}, {"key:alt+down"}},
      {{"\x1bO", "P"}, {"key:f1"}},
  };
  for (const auto& c : cases) {
    InputDecoder d;
    std::vector<InputEvent> events;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      d.Feed(c.pieces[i], events);
      // Until the last piece arrives there must be no event, and Pending must tell the caller that
      // a wait is under way.
      if (i + 1 < c.pieces.size()) {
        EXPECT_TRUE(events.empty()) << c.want[0];
        EXPECT_TRUE(d.Pending()) << c.want[0];
      }
    }
    EXPECT_FALSE(d.Pending());
    EXPECT_EQ(Describe(events), c.want);
  }

  // Only a flush (the runtime's quiet wait) decides that ESC stood alone.
  InputDecoder d;
  EXPECT_TRUE(d.Feed("\x1b").empty());
  EXPECT_TRUE(d.Pending());
  EXPECT_EQ(Describe(d.Flush()), Events{"key:esc"});
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(Describe(d.Feed("q")), Events{"key:q"});

  // Two ESCs can still become an alt key, as in the split case above. If "q" follows, the first
  // ESC stands alone and the second one joins the letter. At the end of the input both are plain
  // keys.
  EXPECT_EQ(Describe(DecodeInput("\x1b\x1b")), (Events{"key:esc", "key:esc"}));
  EXPECT_EQ(Describe(DecodeInput("\x1b\x1bq")), (Events{"key:esc", "key:alt+q"}));
  // An unfinished sequence is not discarded at the end: its first two bytes become an alt key, and
  // the rest is text.
  EXPECT_EQ(Describe(DecodeInput("\x1b[1;5")), (Events{"key:alt+[", "key:1;5"}));
}

TEST(InputDecoder, UnknownAndMalformedSequencesAreDroppedWhole) {
  // A complete sequence without a meaning here gives no event, and the "q" after it shows that
  // none of its bytes leak out as text. A control byte inside a sequence ends it but is still
  // delivered, so ctrl+c gets through. An ESC there starts a new sequence, and the "\x1b[" before
  // it is read as "alt+[".
  struct Case {
    std::string bytes;
    Events want;
  } cases[] = {
      {"\x1b[?1;2cq", {"key:q"}},                 // a device-attributes reply
      {"\x1b[Iq\x1b[O", {"key:q"}},               // focus in and out
      {"\x1b[999~q", {"key:q"}},                  // no such key
      {"\x1b[201~q", {"key:q"}},                  // a stray paste end
      {"\x1b[97;5:3uq", {"key:q"}},               // a kitty key release
      {"\x1b[57399uq", {"key:q"}},                // a kitty keypad key
      {"\x1b[12\x03q", {"key:ctrl+c", "key:q"}},  // cut by a control byte
      {"\x1b[\x1bq", {"key:alt+[", "key:alt+q"}},
  };
  // The trace leaves out the first byte, the ESC.
  for (const auto& c : cases)
    EXPECT_EQ(Describe(DecodeInput(c.bytes)), c.want) << c.bytes.substr(1);

  // A sequence that never ends is not waited for without bound.
  InputDecoder d;
  // With 100 digits the sequence is longer than the decoder will hold, so it gives up before the
  // final letter. The checks do not fix the exact limit, only that nothing stays pending and that
  // the last event ends in "A".
  auto events = d.Feed("\x1b[" + std::string(100, '1') + "A");
  EXPECT_FALSE(d.Pending());
  ASSERT_FALSE(events.empty());
  EXPECT_TRUE(Describe(events.back()).ends_with("A"))
      << Describe(events.back());  // the rest is text
}

// Events with every typed character as a key of its own.
Events DescribeCharacterwise(const std::vector<InputEvent>& events) {
  // Feeding "wq" in one read gives one key, and in two reads it gives two. Splitting bursts into
  // single characters makes the two results comparable. Other events are described as they are, so
  // their order and content still count.
  Events out;
  for (const auto& e : events) {
    const auto* k = std::get_if<KeyMsg>(&e);
    if (k == nullptr || !k->IsBurst()) {
      out.push_back(Describe(e));
      continue;
    }
    for (char32_t r : k->runes) {
      KeyMsg one;
      // A fresh key with a single character has the same description as that character typed
      // alone.
      one.runes.assign(1, r);
      out.push_back(Describe(InputEvent(one)));
    }
  }
  return out;
}

// Random bytes, rich in the characters of escape sequences: the decoder must
// finish every call, hold only a bounded tail, give the same events however
// the stream is cut, and make only events that name themselves sanely.
TEST(InputDecoder, RandomStreamsNeverCrashHangOrDependOnHowTheyAreCut) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(20240611);
  // ESC, "[" and ";" are listed several times so that they are drawn more often and real sequences
  // form by chance.
  const std::string alphabet =
      "\x1b\x1b\x1b[[[O<;;;0123456789~~MmAZu$^@\x7f\r\x03 q\xd0\xb9\xff\x80:?";
  for (int round = 0; round < 300; ++round) {
    std::string stream;
    std::size_t len = rng() % 400;
    for (std::size_t i = 0; i < len; ++i) {
      // About three bytes in four come from the alphabet, and the rest may have any value.
      stream += rng() % 4 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() % 256);
    }
    // The right-hand side is built before the append, so the stream becomes itself, a paste start
    // and then a copy of itself.
    if (round % 10 == 0) stream += "\x1b[200~" + stream;  // an unterminated paste

    InputDecoder whole;
    std::vector<InputEvent> expected = whole.Feed(stream);
    // Without the flush, a tail held back at the end would be missing from the comparison.
    whole.Flush(expected);

    InputDecoder pieces;
    std::vector<InputEvent> got;
    for (std::size_t i = 0; i < stream.size();) {
      // Pieces of 1 to 7 bytes cut sequences and characters at many places. The last one may ask
      // for more than is left, and substr shortens it.
      std::size_t n = 1 + rng() % 7;
      pieces.Feed(std::string_view(stream).substr(i, n), got);
      i += n;
    }
    pieces.Flush(got);
    // How characters group into keys depends on the reads; the characters do not.
    ASSERT_EQ(DescribeCharacterwise(got), DescribeCharacterwise(expected)) << "round " << round;
    EXPECT_FALSE(pieces.Pending());

    for (const auto& e : got) {
      if (auto* k = std::get_if<KeyMsg>(&e)) {
        // An empty name could not be read back. The ASSERT forms stop at the first bad event,
        // before the parsed key is dereferenced.
        ASSERT_FALSE(k->String().empty());
        auto back = ParseKey(k->String());
        ASSERT_TRUE(back) << k->String();
        EXPECT_EQ(*back, *k);
      }
      if (auto* m = std::get_if<MouseMsg>(&e)) {
        // Reports with a position of 0 are dropped, so subtracting one must not give a negative
        // coordinate.
        EXPECT_GE(m->x, 0);
        EXPECT_GE(m->y, 0);
      }
    }
  }
}

}  // namespace
}  // namespace vesk::term
