#pragma once
// The text and drawing libraries (Pango, cairo, GLib), opened at the first call of one of their
// functions rather than when the program starts. The dynamic loader binding them and the two
// dozen libraries they bring, before `main`, took a tenth of the time to the window's first
// frame; opened on the thread that prepares the text system (ui/src/fonts.h), they load while
// the UI thread starts the window system. Fontconfig stays linked: that thread reads its
// configuration first, and the text libraries open after it, by when the window system's start
// has opened and closed the message-bus library (the loader opens one library at a time, so an
// opening at that moment would hold up the UI thread).
//
// A program opts in at its link (cmake/on_first_call.cmake): it links stubs of every function
// the libraries export in their place (cmake/library_stubs.cmake), and each stub asks
// `qv_stub_function` for the real function the first time it is called. Without the stubs the
// program links the libraries as any other and nothing here is used.

extern "C" {

// Opens `libraries` (sonames, null-ended, in the order they are opened: the same for every stub;
// once, at the first call from any thread, while other threads wait for it), finds `name` in
// them and puts its address in `slot` for later calls. A library or function that
// cannot be found ends the program with the cause on standard error, as the dynamic loader does
// for a library missing at start.
void* qv_stub_function(void** slot, const char* name, const char* const* libraries);
}
