// What an SDL 2 program that does nothing else pays for a text field's
// blinking cursor, for comparison with the game's own figure in
// bench/window_speed.sh: a window as large as the game's at scale 2 that
// does nothing but show a 4 x 26 pixel bar for 360 ms and hide it for 362
// ms (180 and 181 passes of 2 ms), sleeping in SDL_WaitEventTimeout between the changes and
// showing each through the window surface, as the game's backend does.
// Runs until it is closed or killed. Usage: build/bench/blink_floor
#include <SDL.h>

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("Blink floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280, 960, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 170, 170, 170));
  SDL_UpdateWindowSurface(window);
  SDL_Rect bar{600, 460, 4, 26};
  bool shown = false;
  Uint64 next = SDL_GetTicks64() + 362;
  for (;;) {
    Uint64 now = SDL_GetTicks64();
    if (now < next) SDL_WaitEventTimeout(nullptr, static_cast<int>(next - now));
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) return 0;
    if (SDL_GetTicks64() < next) continue;
    shown = !shown;
    next += shown ? 360 : 362;
    SDL_FillRect(surface, &bar,
                 shown ? SDL_MapRGB(surface->format, 0, 0, 170) : SDL_MapRGB(surface->format, 170, 170, 170));
    SDL_UpdateWindowSurfaceRects(window, &bar, 1);
  }
}
