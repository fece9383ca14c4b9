// The browser's side of the file module's change hook: every file the game
// changes in its data folder is stored in IndexedDB (storage.js) before the
// change counts as made, one file per store (a group of changes, such as a
// table and its replays, in one store), so that what a reload finds is what
// the game said it saved.
#pragma once

#include <string>

namespace morv {

// The change hook (base/files.h): stores path as it is in memory now (or
// removes its record when the file is gone) and returns once the browser
// has it. False when the browser refused, or when its storage could not be
// read at start (then nothing is stored in this visit, so nothing saved
// earlier is overwritten). While start-up is held, the path is only noted.
bool StoreWebFile(const std::string& path, bool removed);

// Start-up writes (the bundled levels of a first visit) are noted while
// held, and stored together, in one transaction, when released. The
// release does not wait for the browser to have them, so the first picture
// does not wait for a first visit's writes: nothing the player saved is
// among them, and a visit that ends before they are stored only makes the
// next one copy the bundled levels again.
void HoldStores();
void ReleaseStores();

// A group of changes (base/files.h): held the same way, and stored together
// when it ends, waiting for the browser to have them.
void ReleaseStoresAndWait();

// Waits until the files the browser's storage kept are in memory under the
// data folder's parent (read from the time the page's script starts; at
// once when they are there already). Until then the folder in memory holds
// nothing of earlier visits, so nothing may be written into it.
void AwaitStoredFiles();

// The same after the browser has shown the picture on the canvas, for the
// first picture's hook.
void ShowPictureAndAwaitStoredFiles();

// Once the data folder is ready: stores what start-up wrote (ReleaseStores)
// and tells the page, whose list can show the levels now
// (Module.storage.folderReady resolves).
void DataFolderReady();
// Whether DataFolderReady has run.
bool DataFolderIsReady();

}  // namespace morv
