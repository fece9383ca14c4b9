#include "shell/startup.h"

#include "base/ascii_case.h"

namespace morv {

bool WantsHelp(const std::string& commandLine) { return commandLine.find('?') != std::string::npos; }

bool WantsEditor(const std::string& commandLine) { return ToUpper(commandLine).find("/EDITOR") != std::string::npos; }

void SetUpProgram(Game& game, bool editorSwitch, std::optional<std::uint32_t> seed) {
  Screen& screen = game.screen;
  Display& display = screen.display;
  game.programFlags = editorSwitch ? kEditorMode : 0;

  game.random.Seed(seed ? *seed : static_cast<std::uint32_t>(screen.platform.TimeOfDay() * 1000));

  display.Clear();
  for (int n = 0; n < 16; ++n) display.SetPalette(n, 0, 0, 0);

  // The glyphs: codes 33..127 as one run of text from the top-left text
  // position, 80 to a row, each cell captured into its slot.
  std::string all;
  for (int code = 33; code <= 127; ++code) all += static_cast<char>(code);
  display.WriteText(all);
  for (int i = 0; i < kGlyphCount; ++i) {
    int x = i < 80 ? 8 * i : 8 * i - 640;
    int y = i < 80 ? 0 : 16;
    screen.glyphImages[i] = display.Capture(x, y, x + 7, y + 15);
  }

  // The ball: a filled circle of radius 4, captured and XORed away again.
  display.Clear();
  display.Circle(10, 10, 4, 15);
  display.FloodFill(10, 10, 15, 15);
  screen.ballImage = display.Capture(6, 6, 14, 14);
  display.Place(screen.ballImage, 6, 6, RasterOp::kXor);
  display.Clear();

  SetGamePalette(display);

  game.level.SetDefaults();
  game.fileName.clear();

  Modifiers held = screen.platform.GetModifiers();
  if (held.ctrl && held.alt) game.programFlags |= kEditorMode;

  game.menuChoice = 1;
}

}  // namespace morv
