// The floor of the game's launch and memory: a bare SDL 2 program that
// opens the same window as the game (resizable, centred, the input method
// in the C locale, the picture put straight into the window's surface) and
// presents the same picture, the main menu as the game draws it, given as a
// 640 x 480 BMP and scaled up to the window by whole pixels. It then waits
// for events until it is closed or killed. Like the game, it writes one
// byte to the file descriptor MORVANTILE_FIRST_FRAME_FD names once that
// picture has reached the display (SDL waits for the X server to take it),
// so build/bench/launch times both the same way. Without a picture it shows
// the menu's blue alone: the floor of a program at rest that shows one still
// picture (bench/window_speed.sh).
// Usage: build/bench/bare_window [PICTURE.bmp [WIDTH HEIGHT]] (default
// 1280 x 960, the game's first window).
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc > 4 || argc == 3) {
    SDL_Log("usage: bare_window [PICTURE.bmp [WIDTH HEIGHT]]");
    return 2;
  }
  int width = argc == 4 ? std::atoi(argv[2]) : 1280, height = argc == 4 ? std::atoi(argv[3]) : 960;
  setenv("LC_ALL", "C", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("Bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    SDL_Log("bare_window: %s", SDL_GetError());
    return 1;
  }
  if (argc == 1) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 170));
  } else {
    SDL_Surface* loaded = SDL_LoadBMP(argv[1]);
    // In the window's own pixel format, so that scaling it up is a plain
    // copy of pixels, as the game's present is.
    SDL_Surface* picture = loaded ? SDL_ConvertSurface(loaded, surface->format, 0) : nullptr;
    if (!picture) {
      SDL_Log("bare_window: %s", SDL_GetError());
      return 1;
    }
    SDL_FreeSurface(loaded);
    SDL_Rect whole{0, 0, width, height};
    SDL_BlitScaled(picture, nullptr, surface, &whole);
    SDL_FreeSurface(picture);
  }
  SDL_UpdateWindowSurface(window);
  if (const char* fd = SDL_getenv("MORVANTILE_FIRST_FRAME_FD"); fd && *fd) {
    int n = std::atoi(fd);
    if (n > 2 && write(n, "1", 1) == 1) close(n);
  }
  SDL_Event event;
  while (SDL_WaitEvent(&event))
    if (event.type == SDL_QUIT) break;
  SDL_Quit();
  return 0;
}
