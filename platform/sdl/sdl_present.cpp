#include "platform/sdl/sdl_present.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/png_file.h"
#include "platform/changed_area.h"

namespace morv {

// Where the picture stands in a window of the given size: the largest
// whole scale that fits (every game pixel an equal square), or a smaller
// fraction in a window below 640 x 480, centred with black bars around it.
void SdlPresenter::Layout(int width, int height) {
  windowWidth_ = width;
  windowHeight_ = height;
  double scale = std::min(static_cast<double>(width) / kScreenWidth, static_cast<double>(height) / kScreenHeight);
  if (scale >= 1) scale = std::floor(scale);
  int pictureWidth = std::max(1, static_cast<int>(kScreenWidth * scale));
  int pictureHeight = std::max(1, static_cast<int>(kScreenHeight * scale));
  picture_ = {(width - pictureWidth) / 2, (height - pictureHeight) / 2, pictureWidth, pictureHeight};
  // For each column and row of the picture the game pixel it shows, and
  // for each game column and row the first picture column and row showing
  // it or a later one (so a changed game rectangle maps to picture ranges).
  auto map = [](int size, int gameSize, std::vector<int>& source, std::vector<int>& first) {
    source.resize(size);
    first.assign(gameSize + 1, size);
    for (int i = size - 1; i >= 0; --i) {
      source[i] = static_cast<int>(static_cast<long long>(i) * gameSize / size);
      first[source[i]] = i;
    }
    for (int g = gameSize - 1; g >= 0; --g) first[g] = std::min(first[g], first[g + 1]);
  };
  map(pictureWidth, kScreenWidth, sourceColumn_, firstColumn_);
  map(pictureHeight, kScreenHeight, sourceRow_, firstRow_);
}

// Shows what changed: the game pixels that differ from the last present,
// scaled and converted through the palette straight into the window's
// surface, and only that part of the window updated. A blinking cursor
// then costs a few hundred pixels, not the whole window.
void SdlPresenter::Present() {
  shownGeneration_ = display_.Generation();
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  bool full = reshow_ || surface->w != windowWidth_ || surface->h != windowHeight_ || surface != surface_ ||
              display_.Palette() != palette_;
  reshow_ = false;
  PixelArea area{0, 0, kScreenWidth, kScreenHeight};
  if (full) {
    surface_ = surface;
    Layout(surface->w, surface->h);
    palette_ = display_.Palette();
    for (int n = 0; n < 16; ++n)
      colours_[n] = SDL_MapRGB(surface->format, static_cast<Uint8>(ScaleComponent(palette_[n].r)),
                               static_cast<Uint8>(ScaleComponent(palette_[n].g)),
                               static_cast<Uint8>(ScaleComponent(palette_[n].b)));
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  } else if (!ChangedArea(display_.Pixels(), shown_.data(), area)) {
    return;
  }
  std::copy(display_.Pixels(), display_.Pixels() + shown_.size(), shown_.begin());

  int x1 = firstColumn_[area.x], x2 = firstColumn_[area.x + area.w];
  int y1 = firstRow_[area.y], y2 = firstRow_[area.y + area.h];
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  int bytes = surface->format->BytesPerPixel;
  for (int y = y1; y < y2; ++y) {
    const std::uint8_t* source = display_.Pixels() + sourceRow_[y] * kScreenWidth;
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + (picture_.y + y) * surface->pitch + picture_.x * bytes;
    if (y > y1 && sourceRow_[y] == sourceRow_[y - 1]) {
      // The same game row as the window row above it, at every scale
      // above 1: copied rather than converted again.
      std::memcpy(row + x1 * bytes, row - surface->pitch + x1 * bytes, static_cast<std::size_t>(x2 - x1) * bytes);
      continue;
    }
    for (int x = x1; x < x2; ++x) {
      Uint32 colour = colours_[source[sourceColumn_[x]] & 15];
      if (bytes == 4)
        reinterpret_cast<Uint32*>(row)[x] = colour;
      else
        std::memcpy(row + x * bytes, &colour, bytes);  // the low bytes, on a little-endian machine
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_Rect changed{picture_.x + x1, picture_.y + y1, x2 - x1, y2 - y1};
  if (full) changed = {0, 0, surface->w, surface->h};
  if (changed.w > 0 && changed.h > 0) SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
  if (!reportedFirstFrame_) ReportFirstFrame();
}

// For the launch benchmark: when MORVANTILE_FIRST_FRAME_FD names an open
// file descriptor, one byte goes to it once the first picture has reached
// the display (SDL waits for the X server to take it), and it is closed.
void SdlPresenter::ReportFirstFrame() {
  reportedFirstFrame_ = true;
  const char* fd = SDL_getenv("MORVANTILE_FIRST_FRAME_FD");
  if (!fd || !*fd) return;
  int n = SDL_atoi(fd);
  if (n > 2 && write(n, "1", 1) == 1) close(n);
}

}  // namespace morv
