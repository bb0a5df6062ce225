#pragma once
// What the terminal sends us, as values: keys, mouse events, pastes and window
// sizes, and the decoder that turns the raw byte stream into them. The decoder
// knows nothing of file descriptors or clocks, so every terminal's byte
// sequences can be checked in a table without a terminal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vesk::term {

// The kind of a key. Runes is typed text; Char is a character pressed with
// ctrl or alt (never text to insert); the rest are named keys.
enum class Key : std::uint8_t {
  Runes,
  Char,
  Enter,
  Tab,
  Esc,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  F13,
  F14,
  F15,
  F16,
  F17,
  F18,
  F19,
  F20,
};

struct KeyMsg {
  Key code = Key::Runes;
  // The typed characters; set only for Key::Runes. Characters that arrived
  // together (a paste without brackets, a fast typist) are one key with all
  // of them; a held-down key repeats as single-character keys.
  std::u32string runes;
  // The character of a Key::Char ('a' in "ctrl+a", 'x' in "alt+x").
  char32_t base = 0;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;

  // The key's name: "q", " ", "enter", "ctrl+c", "shift+tab", "alt+x",
  // "ctrl+up". Modifiers come in the order ctrl, alt, shift.
  std::string String() const;
  // Typed text that an input field should take.
  bool IsText() const { return code == Key::Runes && !runes.empty(); }
  // Several characters at once: text for a field, never a command.
  bool IsBurst() const { return code == Key::Runes && runes.size() > 1; }

  friend bool operator==(const KeyMsg&, const KeyMsg&) = default;
};

// The key a name stands for (the inverse of KeyMsg::String), for keys made
// up by the program itself, such as a click on a footer hint.
std::optional<KeyMsg> ParseKey(std::string_view name);

enum class MouseAction : std::uint8_t { Press, Release, Motion };

enum class MouseButton : std::uint8_t {
  None,
  Left,
  Middle,
  Right,
  WheelUp,
  WheelDown,
  WheelLeft,
  WheelRight,
  Backward,
  Forward,
  Button10,
  Button11,
};

struct MouseMsg {
  int x = 0;  // column, from 0
  int y = 0;  // row, from 0
  MouseAction action = MouseAction::Press;
  MouseButton button = MouseButton::None;
  bool shift = false;
  bool alt = false;
  bool ctrl = false;

  bool IsWheel() const {
    return button >= MouseButton::WheelUp && button <= MouseButton::WheelRight;
  }
  // "left press", "ctrl+wheel up", "motion"...
  std::string String() const;

  friend bool operator==(const MouseMsg&, const MouseMsg&) = default;
};

// A bracketed paste, whole: what the user pasted, as characters (invalid
// UTF-8 already replaced). It is not a key, so pasted text never triggers a
// shortcut; control characters are kept, and whoever shows them must clean them.
struct PasteMsg {
  std::u32string runes;
  std::string String() const;  // UTF-8
  friend bool operator==(const PasteMsg&, const PasteMsg&) = default;
};

// Terminal size in cells.
struct WindowSizeMsg {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSizeMsg&, const WindowSizeMsg&) = default;
};

using InputEvent = std::variant<KeyMsg, MouseMsg, PasteMsg>;

// Turns terminal input bytes into events. Bytes may arrive in any pieces: a
// sequence split across reads is held until it completes. An ESC (or any
// prefix that could still grow) is held until more bytes come or Flush is
// called; the runtime calls Flush after a short quiet wait, which is how a
// lone ESC becomes "esc". Unknown and malformed sequences are dropped whole.
class InputDecoder {
 public:
  // Appends every event completed by these bytes to `out`.
  void Feed(std::string_view bytes, std::vector<InputEvent>& out);
  std::vector<InputEvent> Feed(std::string_view bytes);

  // Bytes are held that only time can resolve (a flush would change them).
  // False inside a paste: a paste only ends at its end marker.
  bool Pending() const;

  // Resolves held bytes as if nothing more will follow: an ESC becomes
  // "esc", a cut sequence its alt-key reading, a cut UTF-8 character U+FFFD.
  // Inside an unfinished paste, the text so far is delivered as a paste.
  void Flush(std::vector<InputEvent>& out);
  std::vector<InputEvent> Flush();

  // Pastes are delivered in pieces of at most this many bytes, so an
  // unterminated paste cannot grow without bound.
  static constexpr std::size_t kMaxPasteBytes = 1 << 20;

 private:
  void decode(bool final, std::vector<InputEvent>& out);
  void decodePaste(bool final, std::vector<InputEvent>& out);

  std::string buf_;
  bool inPaste_ = false;
  std::string paste_;
};

// All events in `bytes`, with whatever is held at the end flushed.
std::vector<InputEvent> DecodeInput(std::string_view bytes);

}  // namespace vesk::term
