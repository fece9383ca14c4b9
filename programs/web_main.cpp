// The game's page: the program with the browser canvas as its backend. The
// page turns its address into the arguments (see page.js); the data
// folder is kept in the browser's IndexedDB, read before main() starts
// (storage.js). The page around the canvas watches the game through
// page_bridge.h.
#include <emscripten.h>

#include "base/files.h"
#include "platform/backend.h"
#include "platform/web/web_platform.h"
#include "platform/web/web_storage.h"
#include "programs/page_bridge.h"
#include "shell/program.h"
#include "world/bundled_levels.h"

namespace {

// Tells the page that the program has ended: EXIT was chosen, or the page
// address asked for something the program refuses (a seed that is no number).
// clang-format off
EM_JS(void, morv_program_ended, (int status), {
  Module["storage"].markFolderReady();  // no folder to wait for any more
  if (Module["onProgramEnd"]) Module["onProgramEnd"](status);
});
// clang-format on

// The bundled levels' texts, gzipped in the wasm, unpacked by the browser:
// the size of the unpacked bytes, which morv_take_unpacked then copies out.
// clang-format off
EM_ASYNC_JS(int, morv_unpack, (const char* packed, int size), {
  const stream = new Blob([HEAPU8.slice(packed, packed + size)]).stream().pipeThrough(new DecompressionStream("gzip"));
  Module.morvUnpacked = new Uint8Array(await new Response(stream).arrayBuffer());
  return Module.morvUnpacked.length;
});
EM_JS(void, morv_take_unpacked, (char* out), {
  HEAPU8.set(Module.morvUnpacked, out);
  Module.morvUnpacked = null;
});
// clang-format on

void UnpackBundledTexts() {
  std::string_view packed = morv::PackedBundledTexts();
  std::string texts(morv_unpack(packed.data(), static_cast<int>(packed.size())), '\0');
  morv_take_unpacked(texts.data());
  morv::SetUnpackedBundledTexts(std::move(texts));
}

}  // namespace

int main(int argc, char** argv) {
  UnpackBundledTexts();
  // Every save reaches IndexedDB before the game goes on, and the page hears
  // of it; the bundled levels of a first visit go in together once the
  // first picture is up and the data folder ready.
  morv::SetFileChangeHook(&morv::StoreFilesAndTellThePage);
  morv::SetFileGroupHooks(&morv::HoldStores, &morv::ReleaseStoresAndWait);
  morv::HoldStores();
  std::vector<std::string> args(argv + 1, argv + argc);
  morv::Backend canvas;
  canvas.openWindow = [](morv::Display& display, const morv::WindowOptions& window) {
    return morv::OpenWebCanvas(display, &morv::ServePage, &morv::ShowPictureAndAwaitStoredFiles, window.firstPicture,
                               &morv::DataFolderReady);
  };
  // The data folder inside the stored folder (made by storage.js), whose
  // files the browser's storage hands over while the game starts.
  canvas.dataFolder = "/persist/morvantile";
  canvas.awaitStoredFiles = &morv::AwaitStoredFiles;
  // The canvas has no window settings; the page keeps its own choices.
  int status = morv::RunProgram(args, canvas, &morv::WatchGame);
  morv::ReleaseStores();  // a start that ended early stores what it wrote
  morv_program_ended(status);
  return status;
}
