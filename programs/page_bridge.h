// The game's side of the page around the canvas (page.js). The game tells
// the page which level is in memory whenever that changes and that files of
// the data folder changed (a save, a table, a replay), so the page's level
// list follows; the page asks the game what a world file holds and its best
// score, which levels are bundled, and for the bytes of the level in
// memory; and the page's own file changes (an upload, a rename, a deletion)
// are carried out by the game through the file module at its next poll,
// where a change may wait until the browser has stored it.
#pragma once

#include <string>

namespace morv {

struct Game;
struct EditorState;

// The game to watch, and the World Builder's state beside it, once it has
// started.
void WatchGame(Game& game, const EditorState& editor);

// At every key poll: reports a change of the level in memory and carries
// out the page's waiting file changes.
void ServePage();

// The file module's change hook: stores the changed file in the browser,
// then tells the page. False when the browser refused.
bool StoreFilesAndTellThePage(const std::string& path, bool removed);

}  // namespace morv
