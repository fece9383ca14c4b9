#include "editor/edit_history.h"

#include "editor/cursor.h"
#include "editor/editor.h"
#include "editor/level_in_memory.h"

namespace morv {

void BeginEditStep(Game& game, EditorState& editor) { editor.history.Begin(DesignersLevel(game, editor)); }

void EndEditStep(Game& game, EditorState& editor) {
  const Level now = DesignersLevel(game, editor);
  switch (editor.history.End(now)) {
    case EditHistory::StepEnd::kInner:
    case EditHistory::StepEnd::kUnchanged: break;
    case EditHistory::StepEnd::kChanged: game.programFlags |= kUnsavedChanges; break;
    case EditHistory::StepEnd::kTaken:
      if (editor.history.IsSaved(now))
        game.programFlags &= ~kUnsavedChanges;
      else
        game.programFlags |= kUnsavedChanges;
      break;
  }
}

void NextEditStep(Game& game, EditorState& editor) {
  EndEditStep(game, editor);
  BeginEditStep(game, editor);
}

void EndOpenEditSteps(Game& game, EditorState& editor) {
  while (editor.history.Open()) EndEditStep(game, editor);
}

void ForgetEditHistory(Game& game, EditorState& editor) { editor.history.Clear(DesignersLevel(game, editor)); }

void MarkLevelSaved(Game& game, EditorState& editor) {
  editor.history.MarkSaved(DesignersLevel(game, editor), game.fileName);
}

namespace {

// Puts the level of an undo or redo in memory and on the board: the ball
// image comes off, every cell that differs is painted again (the painters
// show the marker again on the cursor cell), and the ball image goes on at
// the start, if there is one.
void ShowLevel(Game& game, EditorState& editor, const Level& target) {
  Board& board = game.board;
  Level& level = game.level;
  if (editor.ballPlaced) ToggleBallImage(game, editor);
  for (int y = kInteriorTop; y <= kInteriorBottom; ++y)
    for (int x = kInteriorLeft; x <= kInteriorRight; ++x)
      if (level.At(x, y) != target.At(x, y)) board.PlaceTile(x, y, target.At(x, y));
  // The painters of command cells take from the stock: the target's own
  // settings and stock go in after them.
  level = target;
  editor.ballPlaced = level.ballStart.x > 0 && level.ballStart.y > 0;
  if (editor.ballPlaced) {
    FollowBallStart(game, editor);
    ToggleBallImage(game, editor);
  }
  DrawBuilderBar(game, editor);
}

}  // namespace

void UndoStep(Game& game, EditorState& editor) {
  Level level = DesignersLevel(game, editor);
  if (editor.history.Undo(level, game.fileName)) ShowLevel(game, editor, level);
}

void RedoStep(Game& game, EditorState& editor) {
  Level level = DesignersLevel(game, editor);
  if (editor.history.Redo(level, game.fileName)) ShowLevel(game, editor, level);
}

}  // namespace morv
