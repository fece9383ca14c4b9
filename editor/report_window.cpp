#include "editor/report_window.h"

#include <string>
#include <vector>

#include "base/keys.h"
#include "editor/cursor.h"
#include "editor/editor.h"
#include "play/replay_run.h"
#include "screen/font_print.h"
#include "screen/panel.h"
#include "solver/level_report.h"

namespace morv {

namespace {

// The window: a raised panel over the board below the builder's bar, a
// heading, the report's lines in a sunken frame and the keys under it.
constexpr int kLeft = 16, kTop = 40, kRight = 623, kBottom = 471;
constexpr int kTextX = 28, kFirstLineY = 72, kLineHeight = 16;
constexpr int kBodyBottom = 440;
constexpr int kMaxLines = (kBodyBottom - kFirstLineY) / kLineHeight;
constexpr std::size_t kColumns = (kRight - 4 - kTextX) / 8;  // glyphs are 8 pixels wide

// A report line cut to the window's width: at "; " between a run's
// placements, else at a space, the following pieces indented.
std::vector<std::string> Wrapped(const std::string& line) {
  std::vector<std::string> pieces;
  std::string rest = line;
  const std::string indent = "  ";
  while (rest.size() > kColumns - (pieces.empty() ? 0 : indent.size())) {
    const std::size_t width = kColumns - (pieces.empty() ? 0 : indent.size());
    std::size_t cut = rest.rfind("; ", width - 1);
    std::size_t skip = 2;
    if (cut == std::string::npos || cut == 0) {
      cut = rest.rfind(' ', width);
      skip = 1;
    }
    if (cut == std::string::npos || cut == 0) {
      cut = width;
      skip = 0;
    }
    pieces.push_back((pieces.empty() ? "" : indent) + rest.substr(0, cut + (skip == 2 ? 1 : 0)));
    rest = rest.substr(cut + skip);
  }
  pieces.push_back((pieces.empty() ? "" : indent) + rest);
  return pieces;
}

void DrawWindow(Game& game) {
  Screen& s = game.screen;
  Display& d = s.display;
  DrawPanel(d, kLeft, kTop, kRight, kBottom, kRaisedPanel);
  d.FillBox(kLeft + 5, kTop + 5, kRight - 5, kTop + 25, 0);
  DrawPanel(d, kLeft + 5, kTop + 5, kRight - 5, kTop + 25, kSunkenFrame);
  FontPrint(s, "Designer's Report", -1, kTop + 7, kWhiteNoBox);
  DrawPanel(d, kLeft + 4, kTop + 28, kRight - 4, kBodyBottom, kSunkenFrame);
}

void DrawLines(Game& game, const std::vector<std::string>& lines, bool canWatch) {
  std::vector<std::string> shown;
  for (const std::string& line : lines)
    for (const std::string& piece : Wrapped(line)) shown.push_back(piece);
  if (static_cast<int>(shown.size()) > kMaxLines) shown.resize(kMaxLines);
  for (std::size_t i = 0; i < shown.size(); ++i)
    FontPrint(game.screen, shown[i], kTextX, kFirstLineY + kLineHeight * static_cast<int>(i), kBlackOnGrey);
  FontPrint(game.screen, canWatch ? "W = Watch the par run     Esc, Enter = Close" : "Esc, Enter = Close", kTextX,
            kBodyBottom + 8, kBlackOnGrey);
}

// W: the par's run from the ball's start, as F2 plays a run; then the
// designer's level, the program's other values and the builder's screen
// are put back as they were, and the message line says what the run
// scored (the game's own confirmation of the par).
void WatchPar(Game& game, EditorState& editor, const Replay& par) {
  Board& board = game.board;
  const int cursorX = board.mx, cursorY = board.my;
  const std::string fileName = game.fileName;
  const auto blockClock = game.blockClock;
  const std::uint64_t randomState = game.random.State();
  KeepSnapshot(game.level, game.snapshot);
  // While the ball runs the designer's level is the snapshot, as in F2 (a
  // closed window keeps that one, not the run's).
  game.mode = ProgramMode::kTestRun;
  const ReplayOutcome outcome = PlayReplay(game, par, nullptr);
  game.mode = ProgramMode::kWorldBuilder;
  RestoreSnapshot(game.level, game.snapshot);
  game.fileName = fileName;
  game.blockClock = blockClock;
  board.DrawBoard();
  // The generator too, after the redraw's soil and bridges: what follows
  // goes on as if the run had not been watched.
  game.random.SetState(randomState);
  board.MoveMarker(cursorX, cursorY);
  if (editor.ballPlaced) ToggleBallImage(game, editor);
  DrawBuilderBar(game, editor);
  EditorPrompt(game, outcome.Matches(par) ? "The par run scored " + std::to_string(outcome.score) + "."
                                          : "The run scored " + std::to_string(outcome.score) + ", not the par's " +
                                                std::to_string(par.score) + ".");
}

}  // namespace

void ShowLevelReport(Game& game, EditorState& editor) {
  Display& d = game.screen.display;
  // What the window covers, to be put back pixel for pixel: the board, the
  // cursor and the ball's image as they are.
  const Image covered = d.Capture(kLeft, kTop, kRight, kBottom);
  DrawWindow(game);

  // The level as the builder holds it: its ball start counts only while
  // the ball is placed.
  Level level = game.level;
  if (!editor.ballPlaced) level.ballStart = {0, 0};
  LevelReport report;
  if (std::string refusal = ReportRefusal(level); !refusal.empty()) {
    report.lines.push_back(refusal);
  } else {
    FontPrint(game.screen, "Thinking...", kTextX, kFirstLineY, kBlackOnGrey);
    // A wait shows the picture (a backend shows it when the game waits or
    // polls), longer than one refresh so that no throttle holds it back.
    game.screen.Delay(0.02f);
    SolveOptions options;
    options.seconds = 0;  // no time budget: states only
    options.maxStates = kReportStates;
    options.threads = 1;
    report = ReportOnLevel(level, options, game.fileName, nullptr);
    DrawWindow(game);
  }
  DrawLines(game, report.lines, report.parFound);

  for (;;) {
    const std::string k = EditorKey(game.screen.PollKey());
    if (k.empty()) continue;
    if (IsKey(k, key::kEsc) || IsKey(k, key::kEnter)) break;
    if (k == "W" && report.parFound) {
      WatchPar(game, editor, report.parReplay);
      return;
    }
  }
  d.Place(covered, kLeft, kTop, RasterOp::kCopy);
}

}  // namespace morv
