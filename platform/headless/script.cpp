#include "platform/headless/script.h"

#include <cctype>
#include <cstdlib>

#include "base/ascii_case.h"
#include "platform/scan_codes.h"
#include "base/key_names.h"

namespace morv {

namespace {

ScriptStep KeyStep(const std::string& key) { return {ScriptStep::kKey, key, 0, ""}; }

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
        if (m == "ctrl") script.modifiers.ctrl = true;
        else if (m == "alt") script.modifiers.alt = true;
        else return fail("unknown modifier '" + Printable(m) + "'");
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
