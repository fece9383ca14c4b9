#include "platform/web/web_storage.h"

#include <emscripten.h>

#include <vector>

namespace morv {

namespace {

// paths: one per line.
EM_ASYNC_JS(int, morv_store_paths, (const char* paths),
            { return (await Module["storage"].store(UTF8ToString(paths).split("\n"))) ? 1 : 0; });

// The same, started without waiting for the browser to have them: the
// transaction goes on while the game draws, and the browser keeps later
// stores of the same files in order after it.
// clang-format off
EM_JS(void, morv_start_storing_paths, (const char* paths), {
  Module["storage"].store(UTF8ToString(paths).split("\n"));
});
// clang-format on

// clang-format off
// With showing, the browser first gets to show the picture put: it paints
// only when the page yields to it, and once the files are read (on a later
// visit, at once) the set-up after them runs without yielding. A page in a
// hidden tab has no frames, hence the timer beside it.
EM_ASYNC_JS(void, morv_await_stored_files, (int showing), {
  if (showing) await new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, 0));
    setTimeout(resolve, 100);
  });
  await Module["storage"].ready();
});
EM_JS(void, morv_data_folder_ready, (), {
  Module["storage"].markFolderReady();
  if (Module["onFilesChanged"]) Module["onFilesChanged"]();
});
// clang-format on

bool folderReady = false;
bool holding = false;
std::string held;  // the paths noted while holding, one per line

bool Store(const std::string& paths) { return morv_store_paths(paths.c_str()) != 0; }

}  // namespace

bool StoreWebFile(const std::string& path, bool) {
  if (!holding) return Store(path);
  held += (held.empty() ? "" : "\n") + path;
  return true;
}

void HoldStores() { holding = true; }

void ReleaseStores() {
  holding = false;
  if (!held.empty()) morv_start_storing_paths(held.c_str());
  held.clear();
}

void AwaitStoredFiles() { morv_await_stored_files(0); }

void ShowPictureAndAwaitStoredFiles() { morv_await_stored_files(1); }

void DataFolderReady() {
  folderReady = true;
  ReleaseStores();
  morv_data_folder_ready();
}

bool DataFolderIsReady() { return folderReady; }

void ReleaseStoresAndWait() {
  holding = false;
  const std::string paths = held;
  held.clear();
  if (!paths.empty()) Store(paths);
}

}  // namespace morv
