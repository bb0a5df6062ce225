#include "reports/jsonwriter.hpp"

#include <charconv>
#include <cmath>

#include "base/utf8.hpp"
#include "term/width.hpp"

namespace vesk::reports::json {

namespace {

// The bytes a run copied as they are stops at: controls, quote, backslash,
// the HTML-sensitive three, and the start of anything outside ASCII.
struct StopBytes {
  bool stop[256];
  constexpr StopBytes() : stop{} {
    for (int c = 0; c < 256; ++c) {
      stop[c] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&';
    }
  }
};
constexpr StopBytes kStop;

}  // namespace

void AppendString(std::string& out, std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  size_t i = 0;
  while (i < s.size()) {
    // Copy a run of characters that need no escape in one go.
    size_t run = i;
    while (run < s.size() && !kStop.stop[static_cast<unsigned char>(s[run])]) ++run;
    if (run > i) {
      out.append(s.substr(i, run - i));
      i = run;
      continue;
    }
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (b < 0x20 || b == '<' || b == '>' || b == '&') {
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 0xF];
          } else {
            out += static_cast<char>(b);
          }
      }
      ++i;
      continue;
    }
    auto r = utf8::DecodeRune(s.substr(i));
    if (r.value == utf8::kReplacementChar && r.size == 1) {
      out += "\\ufffd";
    } else if (r.value == 0x2028 || r.value == 0x2029 || r.value <= 0x9F ||
               term::IsBidiControl(r.value)) {
      // C1 and bidi controls escaped: a reader printing the JSON as it is
      // (jq without -r, a log) must not hand them to the terminal.
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += hex[(r.value >> shift) & 0xF];
    } else {
      out.append(s.substr(i, static_cast<size_t>(r.size)));
    }
    i += static_cast<size_t>(r.size);
  }
  out += '"';
}

Error AppendNumber(std::string& out, double v) {
  if (std::isnan(v) || std::isinf(v)) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return Error::New("json: unsupported value: " + std::string(buf, res.ptr));
  }
  char buf[64];
  double a = std::fabs(v);
  bool exponent = a != 0 && (a < 1e-6 || a >= 1e21);
  auto res = std::to_chars(buf, buf + sizeof buf, v,
                           exponent ? std::chars_format::scientific : std::chars_format::fixed);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  if (exponent) {
    // e-07 -> e-7, as JSON writers customarily print it.
    size_t n = text.size();
    if (n >= 4 && text[n - 4] == 'e' && text[n - 3] == '-' && text[n - 2] == '0') {
      out.append(text.substr(0, n - 2));
      out += text[n - 1];
      return {};
    }
  }
  out.append(text);
  return {};
}

}  // namespace vesk::reports::json
