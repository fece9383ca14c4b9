#include "platform/headless/script.h"

#include <cctype>
#include <cstdlib>

#include "base/ascii_case.h"
#include "base/display.h"
#include "base/key_names.h"

namespace morv {

namespace {

ScriptStep KeyStep(const std::string& key) { return {ScriptStep::kKey, key, 0, ""}; }

// The pointer's script words: press, move and release name their event;
// click is a press and its release.
constexpr int kNoPointer = -1, kClickStep = 3;
int PointerKind(const std::string& word) {
  if (word == "press") return PointerEvent::kPress;
  if (word == "move") return PointerEvent::kMove;
  if (word == "release") return PointerEvent::kRelease;
  if (word == "click") return kClickStep;
  return kNoPointer;
}

// A pixel coordinate 0..size-1 in plain digits.
bool ParseCoordinate(const std::string& text, int size, int& value) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoi(text);
  return value < size;
}

struct Token {
  std::string text;
  bool quoted = false;
  int line = 1;
};

bool Tokenise(const std::string& text, std::vector<Token>& tokens, std::string& error) {
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '"') {
      size_t end = text.find('"', i + 1);
      if (end == std::string::npos || text.find('\n', i + 1) < end) {
        error = "line " + std::to_string(line) + ": unterminated text";
        return false;
      }
      tokens.push_back({text.substr(i + 1, end - i - 1), true, line});
      i = end + 1;
    } else {
      size_t start = i;
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      tokens.push_back({text.substr(start, i - start), false, line});
    }
  }
  return true;
}

}  // namespace

bool ParseScript(const std::string& text, Script& script, std::string& error) {
  std::vector<Token> tokens;
  if (!Tokenise(text, tokens, error)) return false;
  script = Script{};
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(t.line) + ": " + what;
      return false;
    };
    auto argument = [&]() -> const Token* {
      if (i + 1 >= tokens.size() || tokens[i + 1].line != t.line) return nullptr;
      return &tokens[++i];
    };
    if (t.quoted) {
      for (char c : t.text) script.steps.push_back(KeyStep(std::string(1, c)));
    } else if (t.text == "modifiers") {
      if (t.line != 1) return fail("modifiers belongs on the first line");
      while (i + 1 < tokens.size() && tokens[i + 1].line == 1) {
        const std::string& m = tokens[++i].text;
        if (m == "ctrl")
          script.modifiers.ctrl = true;
        else if (m == "alt")
          script.modifiers.alt = true;
        else
          return fail("unknown modifier '" + Printable(m) + "'");
      }
    } else if (t.text == "wait") {
      const Token* a = argument();
      char* end = nullptr;
      double seconds = a ? std::strtod(a->text.c_str(), &end) : -1;
      if (!a || *end != '\0' || !(seconds >= 0) || seconds > 1e6) return fail("wait needs a number of seconds");
      script.steps.push_back({ScriptStep::kWait, "", seconds, ""});
    } else if (t.text == "shot") {
      const Token* a = argument();
      if (!a || a->text.empty()) return fail("shot needs a file name");
      script.steps.push_back({ScriptStep::kShot, "", 0, a->text});
    } else if (auto kind = PointerKind(t.text); kind != kNoPointer) {
      const Token* x = argument();
      const Token* y = x ? argument() : nullptr;
      ScriptStep step{kind == kClickStep ? ScriptStep::kClick : ScriptStep::kPointer, "", 0, ""};
      step.pointer.kind = kind == kClickStep ? PointerEvent::kPress : static_cast<PointerEvent::Kind>(kind);
      if (!y || !ParseCoordinate(x->text, kScreenWidth, step.pointer.x) ||
          !ParseCoordinate(y->text, kScreenHeight, step.pointer.y))
        return fail(t.text + " needs a pixel: X 0..639 and Y 0..479");
      if (i + 1 < tokens.size() && tokens[i + 1].line == t.line && tokens[i + 1].text == "right") {
        step.pointer.secondary = true;
        ++i;
      }
      script.steps.push_back(step);
    } else if (t.text == "F12") {
      script.steps.push_back({ScriptStep::kScreenshot, "", 0, ""});
    } else if (t.text == "close") {
      script.steps.push_back({ScriptStep::kClose, "", 0, ""});
    } else if (std::string key = KeyOfName(t.text); !key.empty()) {
      script.steps.push_back(KeyStep(key));
    } else {
      return fail("unknown key '" + Printable(t.text) + "'");
    }
  }
  return true;
}

}  // namespace morv
