#include "play/hint.h"

#include <tuple>

#include "board/board.h"
#include "play/high_scores.h"
#include "play/status_bar.h"
#include "screen/font_print.h"
#include "screen/panel.h"

namespace morv {

namespace {

constexpr int kLeft = 130, kRight = 510, kHeight = 100;

// Keys are polled at the pace of a text field while the window waits.
constexpr float kPollDelay = 0.002f;

std::string KindWords(Action command) {
  switch (command) {
    case Action::kAntigravity: return "antigravity";
    case Action::kBarricade: return "a barricade";
    case Action::kBridge: return "a bridge";
    default: return "";
  }
}

std::string TimeLine(int units) {
  if (units <= 0) return "right now.";
  return "within" + NumberText(units) + (units == 1 ? " time unit." : " time units.");
}

// The top of the window: clear of the marked cell, above it when the cell
// lies in the lower half of the board and below it otherwise.
int WindowTop(const HintAnswer& answer) {
  if (answer.kind != HintAnswer::Kind::kWay) return 190;
  auto [px, py] = CellToPixel(answer.x, answer.y);
  (void)px;
  return py >= 256 ? 60 : 360;
}

}  // namespace

std::vector<std::string> HintLines(const HintAnswer& answer) {
  switch (answer.kind) {
    case HintAnswer::Kind::kWay:
      if (answer.command == Action::kNone) return {"No command is needed:", "the ball gets to an exit", "as it goes."};
      if (answer.command == Action::kRemove)
        return {"Take back the command", "on the marked cell,", TimeLine(answer.timeUnitsLeft)};
      return {"Place " + KindWords(answer.command), "on the marked cell,", TimeLine(answer.timeUnitsLeft)};
    case HintAnswer::Kind::kNoWay: return {"No way to an exit is left.", "Press R to start again."};
    case HintAnswer::Kind::kOutOfBudget: return {"The search ran out of its budget", "before it found the best way."};
  }
  return {};
}

void ShowHint(Game& game, const BallState& state, KeySource& keys) {
  Screen& s = game.screen;
  Display& d = s.display;
  MarkRunHinted(game);

  const Image strip = d.Capture(kNoteLeft, 8, kNoteRight, 23);
  DrawStripNote(s, "Thinking...");
  // Shows the note before the search holds the program.
  s.Delay(0);
  const HintAnswer answer = game.hints ? game.hints->Find(game.level, state) : HintAnswer{};
  d.Place(strip, kNoteLeft, 8, RasterOp::kCopy);

  const int top = WindowTop(answer);
  const int bottom = top + kHeight;
  const Image under = d.Capture(kLeft, top, kRight, bottom);
  // The mark: a yellow frame two pixels outside the cell.
  int markX = 0, markY = 0;
  Image underMark;
  const bool marked = answer.kind == HintAnswer::Kind::kWay;
  if (marked) {
    std::tie(markX, markY) = CellToPixel(answer.x, answer.y);
    markX -= 3;
    markY -= 3;
    underMark = d.Capture(markX, markY, markX + 21, markY + 21);
    d.Box(markX, markY, markX + 21, markY + 21, 14);
    d.Box(markX + 1, markY + 1, markX + 20, markY + 20, 14);
  }

  DrawPanel(d, kLeft, top, kRight, bottom, kRaisedPanel);
  d.FillBox(kLeft + 5, top + 5, kRight - 5, top + 25, 0);
  DrawPanel(d, kLeft + 5, top + 5, kRight - 5, top + 25, kSunkenFrame);
  FontPrint(s, "Hint", -1, top + 7, kWhiteNoBox);
  int y = top + 30;
  for (const std::string& line : HintLines(answer)) {
    FontPrint(s, line, -1, y, kBlackOnGrey);
    y += 16;
  }
  FontPrint(s, "Press any key.", -1, bottom - 20, kBlackOnGrey);

  {
    // The quiet key switches the sound and leaves the hint open.
    KeySource* before = s.keys;
    s.keys = &keys;
    while (s.PollKey().empty()) s.Delay(kPollDelay);
    s.keys = before;
  }

  d.Place(under, kLeft, top, RasterOp::kCopy);
  if (marked) d.Place(underMark, markX, markY, RasterOp::kCopy);
}

}  // namespace morv
