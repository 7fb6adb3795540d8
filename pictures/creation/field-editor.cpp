#include "pictures/creation/field-editor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "mouse/mouse.h"
#include "platform/sjis.h"
#include "shell/state/game.h"
#include "ui/input.h"

namespace tx::game {

using platform::Bytes;

namespace {

// ---- Character model ---------------------------------------------------------------

size_t CharLength(std::string_view text, size_t at) {
  return IsFieldLeadByte(uint8_t(text[at])) ? 2 : 1;
}

// Byte offsets where the characters of text start, counted over the whole text.
std::vector<size_t> CharStarts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); i += CharLength(text, i)) starts.push_back(i);
  return starts;
}

bool IsBlank(std::string_view text, size_t at) {
  if (text[at] == ' ') return true;
  return at + 1 < text.size() && uint8_t(text[at]) == 0x81 && uint8_t(text[at + 1]) == 0x40;
}

// Pairs of (one-byte form, two-byte form) for every character that has both.
std::string Utf8Of(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | cp >> 6), s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xE0 | cp >> 12), s += char(0x80 | (cp >> 6 & 0x3F)), s += char(0x80 | (cp & 0x3F));
  }
  return s;
}

const std::vector<std::pair<Bytes, Bytes>>& WidthPairs() {
  static const std::vector<std::pair<Bytes, Bytes>> pairs = [] {
    std::vector<std::pair<Bytes, Bytes>> out;
    auto add = [&out](char half, const Bytes& full) {
      // Only the non-kanji rows of the standard set (81h..84h): a form the machine's
      // set lacks comes back as "?" and has no pair.
      if (full.size() == 2 && uint8_t(full[0]) >= 0x81 && uint8_t(full[0]) <= 0x84)
        out.emplace_back(Bytes(1, half), full);
    };
    add(' ', platform::sj(Utf8Of(0x3000)));
    // The full-width forms of ASCII lie at U+FF01.. in ASCII's order.
    for (int c = 0x21; c <= 0x7E; ++c) add(char(c), platform::sj(Utf8Of(char32_t(0xFF01 + c - 0x21))));
    // Half-width kana A1h..DFh and their full-width katakana and signs, in code order.
    const Bytes kana = platform::sj(
        "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
        "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜");
    for (size_t i = 0; i + 1 < kana.size() && 0xA1 + i / 2 <= 0xDF; i += 2) add(char(0xA1 + i / 2), kana.substr(i, 2));
    return out;
  }();
  return pairs;
}

// ---- Input ---------------------------------------------------------------------------

// A key read without waiting; the two bytes of a character typed through the input
// method come back together as one key.
Bytes ReadFieldKey(Game& g) {
  Bytes key = g.p.ReadKey();
  if (key.size() == 1 && IsFieldLeadByte(uint8_t(key[0]))) {
    const Bytes second = g.p.ReadKey();
    if (second.size() == 1) return key + second;
    // A lone first byte is no character: what came instead stands alone.
    return second;
  }
  return key;
}

// The toolkit's PollInput, except that its key keeps both bytes of a typed two-byte
// character: PollInput empties the type-ahead after each key, which would drop the
// second byte. Held buttons and a held RETURN are waited out as there.
int16_t PollFieldInput(Game& g, int16_t& y, int16_t& x, int16_t& left, int16_t& right, Bytes& key) {
  bool l = false, r = false;
  if (g.gs.MousePresent) {
    MouseStatus(g, y, x, left, right);
    l = left != 0, r = right != 0;
  }
  key = ReadFieldKey(g);
  const int16_t result = (!key.empty() || l || r) ? -1 : 0;
  if (l || r) WaitButtonsUp(g);
  if (!key.empty()) WaitReturnUp(g);
  return result;
}

bool IsSpecial(const Bytes& key, uint8_t code) { return key.size() == 2 && key[0] == '\0' && uint8_t(key[1]) == code; }

// Special-key codes of the field (second byte after 0).
constexpr uint8_t kHome = 71, kRollDown = 73, kHelp = 79, kRollUp = 81, kIns = 82, kDel = 83;
constexpr char kBackspace = 8;

bool EndsEditing(const Bytes& key) {
  if (key == "\r" || key == "\x1b") return true;
  for (uint8_t code : {keycode::kUp, keycode::kDown, kRollDown, kRollUp})
    if (IsSpecial(key, code)) return true;
  return false;
}

// ---- The field -------------------------------------------------------------------------

struct Field {
  Game& g;
  int row = 1, column0 = 1, width = 1;
  Bytes text;
  int pos = 0;

  Bytes Padded(const Bytes& t) const { return (t + Bytes(size_t(width), ' ')).substr(0, size_t(width)); }

  // Removes character k (1-based) of the text, when there is one.
  void Remove(const std::vector<size_t>& starts, size_t k) {
    if (k < 1 || k > starts.size() || starts[k - 1] >= text.size()) return;
    const size_t at = starts[k - 1];
    text.erase(at, std::min(CharLength(text, at), text.size() - at));
  }

  int ScreenCode(int offset) const { return g.p.TextCellCode(row, column0 + offset); }

  void CursorLeft() {
    --pos;
    if (pos < 0) {
      pos = 0;
    } else if (ScreenCode(pos) < 0) {
      --pos;  // the second half of a two-cell character
    }
  }
};

}  // namespace

Bytes TrimFieldBlanks(std::string_view text) {
  size_t end = 0;
  for (size_t i = 0; i < text.size(); i += CharLength(text, i)) {
    if (!IsBlank(text, i)) end = std::min(text.size(), i + CharLength(text, i));
  }
  return Bytes(text.substr(0, end));
}

Bytes ToHalfWidth(std::string_view character) {
  for (const auto& [half, full] : WidthPairs())
    if (full == character) return half;
  return Bytes(character);
}

Bytes ToFullWidth(std::string_view character) {
  for (const auto& [half, full] : WidthPairs())
    if (half == character) return full;
  return Bytes(character);
}

Bytes EditField(Game& g, std::string_view initial, int width, int mode, Bytes& lastKey) {
  platform::Platform& p = g.p;
  Field f{g, 1, 1, 1, {}, 0};
  f.row = p.cursorRow();
  f.column0 = p.cursorColumn();
  f.width = width;
  lastKey.clear();
  if (width < 1 || f.column0 + width > 80) {
    p.RaiseError(platform::err::kIllegalFunctionCall);
    return TrimFieldBlanks(initial);
  }

  p.TextColour(3, 0);
  bool insertMode = true, redraw = true;
  int previousPos = 0;
  f.text = f.Padded(Bytes(initial));
  if (g.gs.MousePresent) MouseHide(g);

  for (;;) {
    std::vector<size_t> starts = CharStarts(f.text);
    // The last character that starts within the field (1-based byte position).
    size_t last = 1;
    for (size_t s : starts)
      if (s + 1 <= size_t(width)) last = s + 1;
    if (f.pos + 1 >= width) f.pos = int(last) - 1;
    // A two-byte character in the last cell would stick out of the field.
    if (IsFieldLeadByte(uint8_t(f.text[last - 1])) && last == size_t(width)) {
      f.text = f.text.substr(0, last - 1) + " ";
    }
    size_t cur = starts.size() + 1;
    for (size_t i = 0; i < starts.size(); ++i)
      if (starts[i] == size_t(f.pos)) cur = i + 1;

    Bytes key = ReadFieldKey(g);
    f.text = f.Padded(f.text);

    if (redraw) {
      const int from = std::min(previousPos, f.pos);
      p.TextLocate(f.row, f.column0 + from);
      p.TextPrint(std::string_view(f.text).substr(size_t(from)), false);
      redraw = false;
    }
    previousPos = f.pos;
    p.TextLocate(f.row, f.column0 + f.pos, 1, insertMode ? 13 : 0, 15);

    int16_t y = 0, x = 0, left = 0, right = 0;
    while (key.empty() && left == 0 && right == 0) PollFieldInput(g, y, x, left, right, key);
    if (key.empty()) key = left != 0 ? "\r" : "\x1b";
    lastKey = key;

    if (EndsEditing(key)) break;
    if (IsSpecial(key, keycode::kLeft)) {
      f.CursorLeft();
    } else if (IsSpecial(key, keycode::kRight)) {
      if (f.ScreenCode(f.pos) > 255) ++f.pos;
      ++f.pos;
    } else if (IsSpecial(key, kHome)) {
      f.pos = 0;
    } else if (IsSpecial(key, kHelp)) {
      f.pos = int(TrimFieldBlanks(f.text).size());
    } else if (IsSpecial(key, kIns)) {
      insertMode = !insertMode;
    } else if (IsSpecial(key, kDel)) {
      redraw = true;
      f.Remove(starts, cur);
      f.text += "  ";
    } else if (key.size() == 1 && key[0] == kBackspace) {
      redraw = true;
      f.CursorLeft();
      f.Remove(starts, cur > 1 ? cur - 1 : cur);
      f.text += "  ";
    } else if (uint8_t(key[0]) < 0x20) {
      // Control keys and the other special keys.
    } else {
      redraw = true;
      Bytes c = key;
      if (mode < 0) c = ToHalfWidth(c);
      if (mode > 0) c = ToFullWidth(c);
      const bool twoByte = IsFieldLeadByte(uint8_t(c[0]));
      if (twoByte && c.size() < 2) continue;  // half a character
      if (mode == 0 || (mode < 0 && !twoByte) || (mode > 0 && twoByte)) {
        const size_t at = cur <= starts.size() ? starts[cur - 1] : f.text.size();
        if (!insertMode && cur <= starts.size()) f.Remove(starts, cur);
        f.text.insert(at, c);
        f.pos += twoByte ? 2 : 1;
      }
    }
  }

  p.TextColour(7, 0);
  p.TextLocate(f.row, f.column0, 0);
  p.TextPrint(f.text, false);
  if (g.gs.MousePresent) MouseShow(g);
  return TrimFieldBlanks(f.text);
}

}  // namespace tx::game
