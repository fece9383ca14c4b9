// Key scripts are outside input: what the parser takes and refuses, and the
// game given a script that is no file at all, an endless one, a huge one or
// one full of terminal escape sequences.
#include "platform/headless/script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/scan_codes.h"
#include "test_support.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

TEST(Script, KeysWaitsShotsAndModifiers) {
  Script script;
  std::string error;
  ASSERT_TRUE(
      ParseScript("modifiers ctrl alt\nEnter F10 # a comment \"x\"\n\"a b\" * wait 0.5 shot a.png\n"
                  "Ctrl+Z Ctrl+Y Ctrl+A\n",
                  script, error))
      << error;
  EXPECT_TRUE(script.modifiers.ctrl && script.modifiers.alt);
  std::vector<std::string> keys;
  for (const ScriptStep& step : script.steps)
    if (step.kind == ScriptStep::kKey) keys.push_back(step.key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"\r", key::Extended(key::kF1 + 9), "a", " ", "b", "*", "\x1a", "\x19", "\x01"}));
  ASSERT_EQ(script.steps.size(), 11u);
  EXPECT_EQ(script.steps[6].kind, ScriptStep::kWait);
  EXPECT_EQ(script.steps[6].seconds, 0.5);
  EXPECT_EQ(script.steps[7].kind, ScriptStep::kShot);
  EXPECT_EQ(script.steps[7].path, "a.png");
  // The control codes come from the letters' keys.
  EXPECT_EQ(MakeCodeForKey("\x1a"), 44);
  EXPECT_EQ(MakeCodeForKey("\x01"), 30);
  EXPECT_TRUE(ParseScript("", script, error));
  EXPECT_TRUE(script.steps.empty());
}

TEST(Script, PointerSteps) {
  Script script;
  std::string error;
  ASSERT_TRUE(ParseScript("press 0 32 move 639 479\nrelease 5 6 click 100 200 right Enter", script, error)) << error;
  ASSERT_EQ(script.steps.size(), 5u);
  struct Expected {
    ScriptStep::Kind kind;
    PointerEvent::Kind event;
    int x, y;
    bool secondary;
  } expected[] = {
      {ScriptStep::kPointer, PointerEvent::kPress, 0, 32, false},
      {ScriptStep::kPointer, PointerEvent::kMove, 639, 479, false},
      {ScriptStep::kPointer, PointerEvent::kRelease, 5, 6, false},
      {ScriptStep::kClick, PointerEvent::kPress, 100, 200, true},
  };
  for (size_t i = 0; i < 4; ++i) {
    const ScriptStep& step = script.steps[i];
    EXPECT_EQ(step.kind, expected[i].kind) << i;
    EXPECT_EQ(step.pointer.kind, expected[i].event) << i;
    EXPECT_EQ(step.pointer.x, expected[i].x) << i;
    EXPECT_EQ(step.pointer.y, expected[i].y) << i;
    EXPECT_EQ(step.pointer.secondary, expected[i].secondary) << i;
  }
  EXPECT_EQ(script.steps[4].key, "\r");
}

TEST(Script, MistakesNameTheirLineAndShowNoRawBytes) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"Enter\nBogus", "line 2: unknown key 'Bogus'"},
      {"\x1b[2J\x1b]0;title\x07", "line 1: unknown key '\\x1b[2J\\x1b]0;title\\x07'"},
      {"caf\xc3\xa9", "line 1: unknown key 'caf\\xc3\\xa9'"},
      {"a\\b", "line 1: unknown key 'a\\\\b'"},
      {std::string(100, 'x'), "line 1: unknown key '" + std::string(40, 'x') + "...'"},
      {"modifiers shift", "line 1: unknown modifier 'shift'"},
      {"Ctrl+z Ctrl+1", "line 1: unknown key 'Ctrl+z'"},
      {"modifiers \x9b"
       "1m",
       "line 1: unknown modifier '\\x9b1m'"},
      {"Enter\nmodifiers ctrl", "line 2: modifiers belongs on the first line"},
      {"wait", "line 1: wait needs a number of seconds"},
      {"wait -1", "line 1: wait needs a number of seconds"},
      {"wait nan", "line 1: wait needs a number of seconds"},
      {"shot", "line 1: shot needs a file name"},
      {"shot \"\"", "line 1: shot needs a file name"},
      {"\"open\nEnter", "line 1: unterminated text"},
      {"click 640 10", "line 1: click needs a pixel: X 0..639 and Y 0..479"},
      {"press 10 480", "line 1: press needs a pixel: X 0..639 and Y 0..479"},
      {"move -1 0", "line 1: move needs a pixel: X 0..639 and Y 0..479"},
      {"release 10\n20", "line 1: release needs a pixel: X 0..639 and Y 0..479"},
      {"click 1e2 5", "line 1: click needs a pixel: X 0..639 and Y 0..479"},
  };
  for (const Case& c : cases) {
    Script script;
    std::string error;
    EXPECT_FALSE(ParseScript(c.text, script, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(Script, TheGameRefusesWhatIsNoScriptFile) {
  std::string dir = test::MakeTempDir("scripts");
  fs::create_directory(dir + "/folder");
  ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
  test::WriteText(dir + "/huge", std::string(kMaxScriptSize + 1, ' '));
  test::WriteText(dir + "/escapes", "Enter \x1b[31mred");
  struct Case {
    std::string script;
    int status;
    std::string message;  // on stderr
  } cases[] = {
      {"/dev/null", 3, ""},  // empty: the game waits at the menu, and the script has run out
      {dir + "/folder", 2, "is a folder, not a file"},
      {dir + "/pipe", 2, "is a pipe or a device, not a file"},  // and does not wait for a writer
      {"/dev/zero", 2, "is a pipe or a device, not a file"},
      {dir + "/huge", 2, "is larger than 1048576 bytes"},
      {dir + "/missing", 2, "cannot be opened"},
      {dir + "/escapes", 2, "line 1: unknown key '\\x1b[31mred'"},
  };
  for (const Case& c : cases) {
    std::string errors;
    EXPECT_EQ(test::RunGameForErrors("--data-dir " + dir + " --script " + c.script, &errors), c.status) << c.script;
    if (c.message.empty()) {
      EXPECT_EQ(errors, "") << c.script;
    } else {
      EXPECT_NE(errors.find(c.message), std::string::npos) << c.script << ": " << errors;
    }
    EXPECT_EQ(errors.find('\x1b'), std::string::npos) << c.script;
  }
}

}  // namespace
}  // namespace morv
