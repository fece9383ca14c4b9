#include "platform/sdl/sdl_present.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/png_file.h"

namespace morv {

// Where the picture stands in a window of the given size, centred with
// black bars around it. Integer: the largest whole scale that fits, or a
// smaller fraction in a window below 640 x 480. Sharp: the largest 4:3
// picture that fits.
void SdlPresenter::Layout(int width, int height) {
  windowWidth_ = width;
  windowHeight_ = height;
  int pictureWidth, pictureHeight;
  if (sharp_) {
    bool wide = static_cast<long long>(width) * kScreenHeight >= static_cast<long long>(height) * kScreenWidth;
    pictureWidth = wide ? height * kScreenWidth / kScreenHeight : width;
    pictureHeight = wide ? height : width * kScreenHeight / kScreenWidth;
  } else {
    double scale = std::min(static_cast<double>(width) / kScreenWidth, static_cast<double>(height) / kScreenHeight);
    if (scale >= 1) scale = std::floor(scale);
    pictureWidth = static_cast<int>(kScreenWidth * scale);
    pictureHeight = static_cast<int>(kScreenHeight * scale);
  }
  pictureWidth = std::max(1, pictureWidth);
  pictureHeight = std::max(1, pictureHeight);
  picture_ = {(width - pictureWidth) / 2, (height - pictureHeight) / 2, pictureWidth, pictureHeight};
  MapAxis(pictureWidth, kScreenWidth, columns_, firstColumn_);
  MapAxis(pictureHeight, kScreenHeight, rows_, firstRow_);
}

// The taps of one axis. Integer: the nearest game pixel. Sharp: the game
// picture k times as large (k the next whole factor at or above the
// scale), sampled at the centre of each picture pixel between its two
// nearest pixels, as linear filtering samples; the two are the same game
// pixel except where the sample falls across a game pixel's edge.
void SdlPresenter::MapAxis(int size, int gameSize, std::vector<Tap>& taps, std::vector<int>& first) const {
  taps.resize(size);
  const int k = (size + gameSize - 1) / gameSize;
  const long long fine = static_cast<long long>(gameSize) * k;
  for (int i = 0; i < size; ++i) {
    if (!sharp_) {
      taps[i] = {static_cast<int>(static_cast<long long>(i) * gameSize / size), 0};
      continue;
    }
    double u = std::clamp((i + 0.5) * static_cast<double>(fine) / size - 0.5, 0.0, static_cast<double>(fine - 1));
    long long left = static_cast<long long>(u);
    int a = static_cast<int>(left / k);
    int b = static_cast<int>(std::min(left + 1, fine - 1) / k);
    int weight = b == a ? 0 : static_cast<int>(std::lround((u - static_cast<double>(left)) * 256));
    taps[i] = weight >= 256 ? Tap{b, 0} : Tap{a, weight};
  }
  first.assign(gameSize + 1, size);
  for (int i = size - 1; i >= 0; --i) first[taps[i].source] = i;
  for (int g = gameSize - 1; g >= 0; --g) first[g] = std::min(first[g], first[g + 1]);
}

bool SdlPresenter::ToGamePixel(int x, int y, int& gameX, int& gameY) const {
  if (picture_.w <= 0 || picture_.h <= 0) return false;
  auto map = [](int v, int start, int size, int gameSize) {
    long long offset = static_cast<long long>(v) - start;
    return static_cast<int>(std::clamp(offset * gameSize / size, 0LL, static_cast<long long>(gameSize - 1)));
  };
  gameX = map(x, picture_.x, picture_.w, kScreenWidth);
  gameY = map(y, picture_.y, picture_.h, kScreenHeight);
  return x >= picture_.x && x < picture_.x + picture_.w && y >= picture_.y && y < picture_.y + picture_.h;
}

// One row of the sharp picture from columns x1 to x2: each pixel the game
// pixels of its taps, weighted.
void SdlPresenter::DrawSharpRow(std::uint8_t* row, int bytes, Tap tap, int x1, int x2) const {
  const std::uint8_t* top = display_.Pixels() + tap.source * kScreenWidth;
  const std::uint8_t* bottom = tap.weight ? top + kScreenWidth : top;
  for (int x = x1; x < x2; ++x) {
    const Tap column = columns_[x];
    const int a = column.source, b = column.weight ? a + 1 : a;
    Uint32 colour;
    if (a == b && top[a] == bottom[a]) {
      colour = colours_[top[a] & 15];
    } else {
      int rgb[3];
      for (int c = 0; c < 3; ++c) {
        int upper = rgb_[top[a] & 15][c] * (256 - column.weight) + rgb_[top[b] & 15][c] * column.weight;
        int lower = rgb_[bottom[a] & 15][c] * (256 - column.weight) + rgb_[bottom[b] & 15][c] * column.weight;
        rgb[c] = (upper * (256 - tap.weight) + lower * tap.weight + 32768) >> 16;
      }
      colour = SDL_MapRGB(surface_->format, static_cast<Uint8>(rgb[0]), static_cast<Uint8>(rgb[1]),
                          static_cast<Uint8>(rgb[2]));
    }
    if (bytes == 4)
      reinterpret_cast<Uint32*>(row)[x] = colour;
    else
      std::memcpy(row + x * bytes, &colour, bytes);  // the low bytes, on a little-endian machine
  }
}

// The part of the picture to draw again, in picture columns x1..x2 and rows
// y1..y2 (the ends excluded): within the box the display changed since the
// last present, the game pixels that are not the colour the window shows
// for them (the first window pixel of each, which the last present wrote).
// A blinking cursor then costs a few dozen pixels, not the whole window. A
// sharp picture blends neighbours, so its window pixels say nothing exact:
// the whole box is drawn. False when nothing differs.
bool SdlPresenter::ChangedArea(const SDL_Surface* surface, int& x1, int& x2, int& y1, int& y2) const {
  int changedLeft, changedRight, top, bottom;
  if (!display_.ChangedSince(shown_, changedLeft, changedRight, top, bottom)) return false;
  // A sharp picture's pixel blends its source with the next one, so the
  // column and row before the changed ones show part of them too.
  if (sharp_) {
    x1 = firstColumn_[std::max(0, changedLeft - 1)];
    x2 = firstColumn_[changedRight + 1];
    y1 = firstRow_[std::max(0, top - 1)];
    y2 = firstRow_[bottom + 1];
    return x1 < x2 && y1 < y2;
  }
  const int bytes = surface->format->BytesPerPixel;
  const Uint32 mask = bytes >= 4 ? ~Uint32{0} : (Uint32{1} << (8 * bytes)) - 1;
  int left = kScreenWidth, right = -1, first = -1, last = -1;
  for (int y = top; y <= bottom; ++y) {
    if (firstRow_[y] == firstRow_[y + 1]) continue;  // a game row the window leaves out (below 640 x 480)
    const std::uint8_t* row = display_.Pixels() + y * kScreenWidth;
    const auto* shown = static_cast<const std::uint8_t*>(surface->pixels) +
                        (picture_.y + firstRow_[y]) * surface->pitch + picture_.x * bytes;
    for (int x = changedLeft; x <= changedRight; ++x) {
      if (firstColumn_[x] == firstColumn_[x + 1]) continue;
      // The low bytes, on a little-endian machine; four a constant, so the
      // copy of the usual format is one load rather than a call.
      Uint32 colour = 0;
      if (bytes == 4)
        std::memcpy(&colour, shown + firstColumn_[x] * 4, 4);
      else
        std::memcpy(&colour, shown + firstColumn_[x] * bytes, bytes);
      if (colour == (colours_[row[x] & 15] & mask)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      if (first < 0) first = y;
      last = y;
    }
  }
  if (right < 0) return false;
  x1 = firstColumn_[left];
  x2 = firstColumn_[right + 1];
  y1 = firstRow_[first];
  y2 = firstRow_[last + 1];
  return true;
}

// Shows what changed, scaled and converted through the palette straight
// into the window's surface, and updates only that part of the window.
void SdlPresenter::Present() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) {
    // Nothing can be shown now; the next present that can shows it all.
    surface_ = nullptr;
    shown_ = display_.Generation();
    return;
  }
  bool full = reshow_ || surface->w != windowWidth_ || surface->h != windowHeight_ || surface != surface_ ||
              display_.Palette() != palette_;
  reshow_ = false;
  if (!full && display_.Generation() == shown_) return;
  if (full) {
    surface_ = surface;
    Layout(surface->w, surface->h);
    palette_ = display_.Palette();
    for (int n = 0; n < 16; ++n) {
      rgb_[n] = {ScaleComponent(palette_[n].r), ScaleComponent(palette_[n].g), ScaleComponent(palette_[n].b)};
      colours_[n] = SDL_MapRGB(surface->format, static_cast<Uint8>(rgb_[n][0]), static_cast<Uint8>(rgb_[n][1]),
                               static_cast<Uint8>(rgb_[n][2]));
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  }

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  int x1 = 0, x2 = firstColumn_[kScreenWidth], y1 = 0, y2 = firstRow_[kScreenHeight];
  bool changed = full || ChangedArea(surface, x1, x2, y1, y2);
  shown_ = display_.Generation();
  int bytes = surface->format->BytesPerPixel;
  for (int y = y1; changed && y < y2; ++y) {
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + (picture_.y + y) * surface->pitch + picture_.x * bytes;
    if (y > y1 && rows_[y] == rows_[y - 1]) {
      // The same game row as the window row above it, at every scale
      // above 1: copied rather than converted again.
      std::memcpy(row + x1 * bytes, row - surface->pitch + x1 * bytes, static_cast<std::size_t>(x2 - x1) * bytes);
      continue;
    }
    if (sharp_) {
      DrawSharpRow(row, bytes, rows_[y], x1, x2);
      continue;
    }
    const std::uint8_t* source = display_.Pixels() + rows_[y].source * kScreenWidth;
    for (int x = x1; x < x2; ++x) {
      Uint32 colour = colours_[source[columns_[x].source] & 15];
      if (bytes == 4)
        reinterpret_cast<Uint32*>(row)[x] = colour;
      else
        std::memcpy(row + x * bytes, &colour, bytes);  // the low bytes, on a little-endian machine
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!changed) return;
  SDL_Rect area{picture_.x + x1, picture_.y + y1, x2 - x1, y2 - y1};
  if (full) area = {0, 0, surface->w, surface->h};
  if (area.w > 0 && area.h > 0) SDL_UpdateWindowSurfaceRects(window_, &area, 1);
  if (!reportedFirstFrame_) ReportFirstFrame();
}

// The first picture has reached the display (SDL waits for the X server to
// take it): for the launch benchmark, when MORVANTILE_FIRST_FRAME_FD names
// an open file descriptor, one byte goes to it and it is closed; then
// firstPicture runs. The byte goes first, so that what the picture lets
// start (today's level on its thread) is not counted in the figures taken
// at the first present.
void SdlPresenter::ReportFirstFrame() {
  reportedFirstFrame_ = true;
  const char* fd = SDL_getenv("MORVANTILE_FIRST_FRAME_FD");
  if (int n = fd ? SDL_atoi(fd) : 0; n > 2 && write(n, "1", 1) == 1) close(n);
  if (firstPicture) firstPicture();
}

}  // namespace morv
