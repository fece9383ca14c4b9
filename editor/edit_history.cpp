#include "editor/edit_history.h"

#include "editor/cursor.h"
#include "editor/editor.h"
#include "state/level_in_memory.h"

namespace morv {

void BeginEditStep(Game& game) { game.editor.history.Begin(DesignersLevel(game)); }

void EndEditStep(Game& game) { game.editor.history.End(DesignersLevel(game)); }

void NextEditStep(Game& game) {
  EndEditStep(game);
  BeginEditStep(game);
}

void ForgetEditHistory(Game& game) { game.editor.history.Clear(DesignersLevel(game)); }

void MarkLevelSaved(Game& game) { game.editor.history.MarkSaved(DesignersLevel(game)); }

namespace {

// Puts the level of an undo or redo in memory and on the board: the ball
// image comes off, every cell that differs is painted again (the painters
// show the marker again on the cursor cell), and the ball image goes on at
// the start, if there is one.
void ShowLevel(Game& game, const Level& target) {
  EditorState& editor = game.editor;
  Board& board = game.board;
  Level& level = game.level;
  if (editor.ballPlaced) ToggleBallImage(game);
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x)
      if (level.At(x, y) != target.At(x, y)) board.PlaceTile(x, y, target.At(x, y));
  // The painters of command cells take from the stock: the target's own
  // settings and stock go in after them.
  level = target;
  editor.ballPlaced = level.ballStart.x > 0 && level.ballStart.y > 0;
  if (editor.ballPlaced) {
    FollowBallStart(game);
    ToggleBallImage(game);
  }
  if (editor.history.IsSaved(level))
    game.programFlags &= ~kUnsavedChanges;
  else
    game.programFlags |= kUnsavedChanges;
  DrawBuilderBar(game);
}

}  // namespace

void UndoStep(Game& game) {
  Level level = DesignersLevel(game);
  if (game.editor.history.Undo(level)) ShowLevel(game, level);
}

void RedoStep(Game& game) {
  Level level = DesignersLevel(game);
  if (game.editor.history.Redo(level)) ShowLevel(game, level);
}

}  // namespace morv
