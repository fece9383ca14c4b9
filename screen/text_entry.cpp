#include "screen/text_entry.h"

#include "base/ascii_case.h"
#include "screen/font_print.h"
#include "screen/panel.h"

namespace morv {

namespace {

constexpr char kSectionMark = '\x7f';

// Cuts the section that starts with char 127 + tag off the end of filter and
// returns its characters; "" when there is none.
std::string SplitSection(std::string& filter, char tag) {
  size_t at = filter.find(std::string{kSectionMark, tag});
  if (at == std::string::npos) return "";
  std::string section = filter.substr(at + 2);
  filter.erase(at);
  return section;
}

void AppendRange(std::string& set, char first, char last) {
  for (char c = first; c <= last; ++c) set += c;
}

// The rules of a filter; the allowed set is built once when the field opens.
struct Filter {
  explicit Filter(std::string filter) {
    std::string added = SplitSection(filter, 'A');
    std::string removed = SplitSection(filter, 'X');
    auto flag = [&](char c) { return filter.find(c) != std::string::npos; };

    allowed = added;
    if (flag('C')) AppendRange(allowed, 'A', 'Z');
    if (flag('L')) AppendRange(allowed, 'a', 'z');
    if (flag('N')) AppendRange(allowed, '0', '9');
    for (char c : removed) std::erase(allowed, c);
    if (flag('S')) {
      AppendRange(allowed, 33, 47);
      AppendRange(allowed, 58, 64);
      AppendRange(allowed, 91, 96);
      AppendRange(allowed, 123, 126);
    }

    upper = flag('\\') && !flag('/');
    lower = flag('/') && !flag('\\');
    capitalFirst = flag('[');
    capitalWords = flag(']');
    spaceRule = flag(' ');
    minusFirst = flag('-');
    singlePoint = flag('.');
  }

  // Case rules in order, then the space rule, which refuses a space by
  // turning it into "".
  std::string AdjustKey(std::string key, const std::string& text) const {
    if (upper) key = ToUpper(key);
    if (lower) key = ToLower(key);
    if (capitalFirst) key = text.empty() ? ToUpper(key) : ToLower(key);
    if (capitalWords) key = text.empty() || text.back() == ' ' ? ToUpper(key) : ToLower(key);
    if (spaceRule && key == " " && (text.empty() || text.back() == ' ')) key = "";
    return key;
  }

  // "-" may only start the text; "." may occur once.
  void AdjustSet(const std::string& text) {
    if (minusFirst) Allow('-', text.empty());
    if (singlePoint) Allow('.', text.find('.') == std::string::npos);
  }

  bool Allows(const std::string& key) const { return key.size() == 1 && allowed.find(key[0]) != std::string::npos; }

  std::string allowed;
  bool upper, lower, capitalFirst, capitalWords, spaceRule, minusFirst, singlePoint;

 private:
  // Puts c at the front of the set when it is missing, or takes it out
  // (every occurrence, so that a filter naming it twice cannot let it
  // through).
  void Allow(char c, bool allow) {
    bool present = allowed.find(c) != std::string::npos;
    if (allow && !present) allowed.insert(allowed.begin(), c);
    if (!allow) std::erase(allowed, c);
  }
};

// The passes ahead of a field whose count is blink that leave the screen as
// it is, if no key comes: each adds one to the count and draws the cursor's
// colour for it, which changes the picture only at 181 (hidden) and at 1
// after the count started again (shown).
int QuietPasses(int blink) {
  if (blink >= 1 && blink <= 6 * 30) return 6 * 30 - blink;
  if (blink > 6 * 30) return 12 * 30 + 1 - blink;
  return 0;
}

}  // namespace

std::string TextEntry(Screen& screen, int x, int y, int maxLength, const std::string& initialText,
                      const std::string& filterText) {
  Display& display = screen.display;
  Filter filter(filterText);
  // Q is a letter while the field reads keys, not the quiet key.
  struct Typing {
    Screen& s;
    bool was;
    ~Typing() { s.typing = was; }
  } typing{screen, screen.typing};
  screen.typing = true;
  int w = 8 * maxLength + 5;
  DrawPanel(display, x, y, x + w, y + 16, kSunkenPanel);

  auto cursorBar = [&](int length, int colour) {
    display.FillBox(x + 8 * length + 3, y + 2, x + 8 * length + 4, y + 14, colour);
  };
  auto clearAfter = [&](int length) { display.FillBox(x + 8 * length + 2, y + 1, x + w - 1, y + 15, 7); };

  std::string text = initialText;
  std::string drawn;  // the text as the field shows it
  int blink = 0;
  std::string key;
  do {
    if (text != drawn) {
      clearAfter(static_cast<int>(drawn.size()));
      FontPrint(screen, text, x + 2, y + 1, kGlyphOr | kGlyphNoBackground);
      DrawPanel(display, x, y, x + w, y + 16, kSunkenFrame);
      clearAfter(static_cast<int>(text.size()));
      drawn = text;
      blink = 0;
    }

    // Until a key comes, the passes up to the cursor's next change of
    // colour draw nothing new: they are waited out together, which lets a
    // backend sleep instead of waking every 2 ms, and the count moves on
    // by the passes that went by.
    int quiet = 0;
    std::string typed = screen.PollKeyAfterQuietDelays(QuietPasses(blink), 0.002f, quiet);
    blink += quiet;
    if (blink > 12 * 30) blink = 0;
    key = filter.AdjustKey(typed, text);
    filter.AdjustSet(text);
    if (!key.empty() && filter.Allows(key) && static_cast<int>(text.size()) < maxLength) text += key;
    if (key == "\b" && !text.empty()) text.pop_back();
    if (key == "\x1b") text.clear();

    // The cursor shows for counts 1 to 180 and hides for 181 to 361; the
    // count starts again after 361 and at every change of the text.
    ++blink;
    screen.Delay(0.002f);
    int length = static_cast<int>(text.size());
    if (blink > 12 * 30)
      blink = 0;
    else if (blink > 6 * 30)
      cursorBar(length, 7);
    else if (blink < 6 * 30)
      cursorBar(length, 1);
  } while (key != "\r");

  cursorBar(static_cast<int>(text.size()), 7);
  if (filter.spaceRule)
    while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace morv
