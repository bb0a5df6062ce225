#pragma once
// Key names compared in one place, and the top-level key dispatch: splash,
// open dialog, global keys, then the shown tab's room.

#include <optional>
#include <string_view>

#include "term/input.hpp"
#include "tui/keytable.hpp"
#include "tui/messages.hpp"

namespace vesk::tui {

struct Model;
enum class Tab : int;

namespace keys {
inline constexpr std::string_view Enter = "enter";
inline constexpr std::string_view Esc = "esc";
inline constexpr std::string_view Space = " ";
inline constexpr std::string_view Tab = "tab";
inline constexpr std::string_view ShiftTab = "shift+tab";
inline constexpr std::string_view Quit = "q";
inline constexpr std::string_view CtrlC = "ctrl+c";
inline constexpr std::string_view Up = "up";
inline constexpr std::string_view Down = "down";
inline constexpr std::string_view Left = "left";
inline constexpr std::string_view Right = "right";
inline constexpr std::string_view Backspace = "backspace";
inline constexpr std::string_view CtrlH = "ctrl+h";
inline constexpr std::string_view PgUp = "pgup";
inline constexpr std::string_view PgDown = "pgdown";
inline constexpr std::string_view CtrlD = "ctrl+d";
inline constexpr std::string_view CtrlU = "ctrl+u";
// Letters: vim-style moves and the rooms' own keys.
inline constexpr std::string_view B = "b";
inline constexpr std::string_view C = "c";
inline constexpr std::string_view H = "h";
inline constexpr std::string_view J = "j";
inline constexpr std::string_view K = "k";
inline constexpr std::string_view L = "l";
inline constexpr std::string_view Add = "a";
inline constexpr std::string_view Edit = "e";
inline constexpr std::string_view Delete = "d";
inline constexpr std::string_view Water = "w";
inline constexpr std::string_view Postpone = "s";
inline constexpr std::string_view Help = "?";
// The care the user records, on the plants tab.
inline constexpr std::string_view WaterEarlier = "W";
inline constexpr std::string_view Journal = "n";
inline constexpr std::string_view Mark = "m";
inline constexpr std::string_view Undo = "u";
inline constexpr std::string_view Order = "o";
// A dialog's answers, either case.
bool isYes(std::string_view name);
bool isNo(std::string_view name);
}  // namespace keys

Cmd handleKey(Model& m, const term::KeyMsg& key);
// Pasted text reaches only the one open text field, never a shortcut.
Cmd handlePaste(Model& m, const term::PasteMsg& paste);
// A digit: that tab, the calendar back on its grid; the status stays.
Cmd jumpToTab(Model& m, Tab tab);
// The keys that work on every tab, and each tab's own table.
KeyTable globalKeys();
KeyTable tabKeys(Tab tab);
// A key past the splash and the global keys: the open dialog, else the
// shown tab's handler. Clicks on footer hints arrive here too.
Cmd dispatchRoomKey(Model& m, const term::KeyMsg& key);

// A text field has the focus: a dialog's name-like field, or the city
// search. Typed characters go there (textfield.hpp) before any shortcut.
// A room that adds a text field adds its test here.
bool textFieldFocused(const Model& m);

}  // namespace vesk::tui
