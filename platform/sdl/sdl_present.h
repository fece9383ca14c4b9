// Shows the frame in the window: the game pixels that changed since the last
// present, scaled and converted through the palette straight into the
// window's surface, with only that part of the window updated.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "base/display.h"

namespace morv {

class SdlPresenter {
 public:
  SdlPresenter(const Display& display, SDL_Window* window)
      : display_(display), window_(window), shown_(kScreenWidth * kScreenHeight, 0) {}

  // Something new to show that has not been shown yet.
  bool Pending() const { return reshow_ || display_.Generation() != shownGeneration_; }
  // The window's contents may be lost or stretched: the next present shows
  // all of them again.
  void Reshow() { reshow_ = true; }
  void Present();

 private:
  void Layout(int width, int height);
  void ReportFirstFrame();

  const Display& display_;
  SDL_Window* window_;
  bool reshow_ = true;
  bool reportedFirstFrame_ = false;
  std::uint64_t shownGeneration_ = 0;
  std::vector<std::uint8_t> shown_;  // the game pixels the window shows
  std::array<Rgb, 16> palette_{};
  std::array<Uint32, 16> colours_{};  // the palette in the surface's format
  SDL_Surface* surface_ = nullptr;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  SDL_Rect picture_{};
  std::vector<int> sourceColumn_, sourceRow_, firstColumn_, firstRow_;
};

}  // namespace morv
