// The Platform interface: everything the game needs from the machine besides
// the frame buffer itself. A backend (the SDL window in platform/sdl/, the
// scripted headless run in platform/headless/, the browser canvas in
// platform/web/) implements these few calls; the game logic never talks to
// SDL, the browser, the wall clock or the terminal directly. The two real
// backends keep their pace with the shared Pacer (platform/pacer.h).
//
// Showing the picture: a backend is handed the Display when it is made and
// shows it whenever the game polls or waits and the picture has changed since
// it was last shown (at most once per display refresh). The game never asks
// for a present itself, so a drawing is visible exactly when the game next
// stops to look at the keyboard or to wait.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sound.h"

namespace morv {

struct Modifiers {
  bool ctrl = false;
  bool alt = false;
};

// Thrown from inside a backend call to end the program with the given exit
// status: the window was closed, a script ran out, or the game hit one of its
// two programming errors. main() catches it. closed is set when the user
// closed the window or the system asked the program to end: no question of
// the game was answered, so the program keeps unsaved work before it ends.
struct ProgramExit {
  int status;
  bool closed = false;
};

// The exit statuses of a program that could not end through the menu: the
// connection to the window system was lost, and a rescue of unsaved work
// that was needed could not be written (whatever ended the program).
inline constexpr int kStatusConnectionLost = 5;
inline constexpr int kStatusRescueFailed = 6;

// A press, move or release of the pointer (a mouse button, a finger on a
// touch screen) at a game pixel: x 0..639, y 0..479. Moves come only while
// a button is held. secondary marks the right button.
struct PointerEvent {
  enum Kind { kPress, kMove, kRelease } kind = kPress;
  int x = 0;
  int y = 0;
  bool secondary = false;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The next key: "" when none has come; a one-character string for an
  // ordinary key; character 0 followed by the scan code for an extended key.
  // Keys come one per poll, each once, in the order they were pressed.
  //
  // A poll gives a waiting key at once, but with none waiting it may block
  // for a while: the game's menus and buttons poll in loops that do not
  // wait, and those must not spin. The real backends show a changed picture
  // and then, when the program is idle (no Wait ended in the last
  // PaceRules::runWindow, 0.1 s), sleep until the next event of any kind (a
  // key, its release, the pointer, the window shown or closed, a Wake), for
  // as long as none comes: a loop that looks at anything besides the keys
  // needs that thing to wake it. A poll in a run of waits (the ball's frames)
  // does not sleep, though it may take the backend's events (at most every
  // PaceRules::eventInterval, 10 ms; in the browser that is a yield of a few
  // milliseconds). The scripted backend never sleeps: a poll costs
  // HeadlessPlatform::kPollMicros of its virtual clock. So a caller may
  // count on a poll to end at once on a key or any other event, but not on
  // how long it takes: a pace is kept with Wait. Like the other
  // calls, a poll may end the program (ProgramExit).
  virtual std::string PollKey() = 0;

  // News for a loop that polls (today's level has moved on): ends the
  // sleep of a poll under way, or else the next poll's, so that the loop
  // looks again. Any thread may call it while the platform lives; the
  // others call nothing else. The scripted backend never sleeps and the
  // page has one thread, so only the window does anything.
  virtual void Wake() {}

  // Ctrl and Alt as held right now (either side).
  virtual Modifiers GetModifiers() = 0;

  // The keyboard's latest raw code: make code 1..127 on a press, make code
  // + 128 on the release. 0 before any key.
  virtual int LastScanCode() = 0;

  // Blocks for the given number of microseconds. Backends keep a steady pace:
  // a run of waits ends at fixed deadlines, so the time spent drawing between
  // them does not stretch the pace of play.
  virtual void Wait(std::uint32_t microseconds) = 0;

  // Seconds since midnight.
  virtual double TimeOfDay() = 0;

  // One line on the text console.
  virtual void ConsoleLine(const std::string& line) = 0;

  // Never waits. Takes the next pointer event; false when none waits. A
  // loop that reads the pointer asks right after its key poll; an event
  // still waiting at the key poll after that is dropped, so a screen that
  // ignores the pointer never passes old clicks on to the next one.
  // Backends without a pointer have none.
  virtual bool PollPointer(PointerEvent&) { return false; }

  // Starts a sound effect and returns at once; effects overlap. The
  // backend makes the effect's samples the first time (platform/sound.h),
  // opens its audio device only when an effect comes, and closes it again
  // after a few seconds of silence. A backend without sound, or without a
  // working device, does nothing and says nothing.
  virtual void PlaySound(Sound) {}

  // Whether effects are to be heard: the quiet switch (Q) and --sound set
  // it, the window keeps it with its settings, the page in its store
  // beside its own sound toggle. The game asks before every effect.
  virtual bool SoundOn() { return soundOn_; }
  virtual void SetSoundOn(bool on) { soundOn_ = on; }

  // A polling loop whose passes change nothing until a key comes (a text
  // field between two blinks of its cursor): polls, and while no key comes
  // and fewer than maxQuiet waits are done, waits the microseconds and polls
  // again. Gives the key of the last poll ("" when maxQuiet waits passed
  // without one) and sets quiet to the number of waits done. The real
  // backends sleep through those waits in one go, ended by any event, and
  // count how many of them are over; the result is the same as this loop's,
  // without waking for every pass.
  virtual std::string PollKeyAfterQuietWaits(int maxQuiet, std::uint32_t microseconds, int& quiet) {
    quiet = 0;
    std::string key = PollKey();
    while (key.empty() && quiet < maxQuiet) {
      Wait(microseconds);
      ++quiet;
      key = PollKey();
    }
    return key;
  }

 private:
  bool soundOn_ = true;
};

}  // namespace morv
