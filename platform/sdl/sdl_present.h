// Shows the frame in the window: the game pixels that changed since the last
// present, scaled and converted through the palette straight into the
// window's surface, with only that part of the window updated. The window's
// own pixels are what was shown: no copy of the frame is kept beside them. Two
// scalings: integer (the largest whole scale that fits, every game pixel an
// equal square) and sharp (the largest 4:3 picture that fits: the frame
// scaled up by the next whole factor with nearest neighbours, then down to
// that size with linear filtering, so a game pixel is a solid block with at
// most one blended row and column between it and the next).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/display.h"

namespace morv {

class SdlPresenter {
 public:
  SdlPresenter(const Display& display, SDL_Window* window, bool sharp)
      : display_(display), window_(window), sharp_(sharp) {}

  void SetSharp(bool sharp) {
    sharp_ = sharp;
    reshow_ = true;
  }
  // The game pixel shown at window pixel (x, y), the nearest one for a
  // window pixel off the picture; false then, and before the first present.
  bool ToGamePixel(int x, int y, int& gameX, int& gameY) const;

  // Something new to show that has not been shown yet.
  bool Pending() const { return reshow_ || display_.Generation() != shown_; }
  // The window's contents may be lost or stretched: the next present shows
  // all of them again.
  void Reshow() { reshow_ = true; }
  void Present();
  // Runs once the first picture has reached the display.
  std::function<void()> firstPicture;

 private:
  // One column or row of the picture: the game column or row it shows and
  // the weight, out of 256, of the next one blended into it (sharp only).
  struct Tap {
    int source;
    int weight;
    bool operator==(const Tap&) const = default;
  };

  void Layout(int width, int height);
  void MapAxis(int size, int gameSize, std::vector<Tap>& taps, std::vector<int>& first) const;
  void DrawSharpRow(std::uint8_t* row, int bytes, Tap tap, int x1, int x2) const;
  bool ChangedArea(const SDL_Surface* surface, int& x1, int& x2, int& y1, int& y2) const;
  void ReportFirstFrame();

  const Display& display_;
  SDL_Window* window_;
  bool sharp_;
  bool reshow_ = true;
  bool reportedFirstFrame_ = false;
  std::uint64_t shown_ = 0;  // the display's generation the window shows
  std::array<Rgb, 16> palette_{};
  std::array<Uint32, 16> colours_{};          // the palette in the surface's format
  std::array<std::array<int, 3>, 16> rgb_{};  // the palette as 8-bit components
  SDL_Surface* surface_ = nullptr;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  SDL_Rect picture_{};
  std::vector<Tap> columns_, rows_;
  // For each game column and row the first picture column and row whose
  // source is it or a later one (so a changed game rectangle maps to
  // picture ranges).
  std::vector<int> firstColumn_, firstRow_;
};

}  // namespace morv
