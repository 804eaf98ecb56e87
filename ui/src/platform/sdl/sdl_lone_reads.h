#pragma once
// The window system reads its locale's tables while it starts, the Compose table among them (half
// a megabyte, one character at a time). The C library takes a file's lock on every character once
// the process has a second thread, and the text-preparing thread is alive by then: that locking
// alone made the window system's start a third slower. The files read then are opened, read and
// closed within the start, by the thread starting it, and no other thread ever holds them; while a
// LoneReads lives, that thread reads characters without the lock.
namespace ui::sdl {

class LoneReads {
 public:
  LoneReads();
  ~LoneReads();
  LoneReads(const LoneReads&) = delete;
  LoneReads& operator=(const LoneReads&) = delete;
};

}  // namespace ui::sdl
