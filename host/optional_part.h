// Optional parts: pieces of the host that only some runs need, built as modules of their own and
// loaded on demand, so that a run which does not use them never loads their libraries. A
// headless render starts without SDL2 and the fifty-odd libraries behind it (X11, Wayland,
// PulseAudio, ...), which would otherwise cost it about half its start-up.
//
// The window (host/window/: SDL window, sound device, keys and game controller) is one; anything
// else that pulls in heavy libraries for some runs only (a video encoder, a GUI toolkit) should
// be one too. Making a part NAME:
//
//   1. An interface header in host/ with the part's entry points as a table of function
//      pointers, and NAME as its file name (window_part.h):
//          struct WindowPart {
//              static constexpr const char* NAME = "window";
//              int (*run_sdl)(Machine&, const Program&, const SdlOptions&);
//          };
//      Callers use the entry points through optional_part<WindowPart>(), usually behind plain
//      functions in host_core (host/window_part.cpp implements run_sdl that way), so nobody
//      else needs to know the part is loaded late. Headers a caller includes may use the heavy
//      library's types and constants: including a header loads nothing.
//   2. A folder host/NAME/ with the part's sources and a CMakeLists.txt that says
//          add_optional_part(NAME SOURCES a.cpp b.cpp LIBRARIES SDL2::SDL2)
//      One source defines the table:
//          FENWALDO_PART_TABLE(WindowPart, window) = {&run_sdl_window, ...};
//
// The part is fenwaldo-NAME.so, built beside the front ends (and installed to lib/fenwaldo/). It
// is looked for beside the running program, in ../lib/fenwaldo/ from there, and in the build
// folder. It is loaded once and stays loaded for the rest of the process.
//
// What a part may call: the program that loads it exports its symbols (host_core's link options
// say so), so a part calls the machine (platform/: Machine and its devices, which every program
// that makes a Machine links) directly, and a part made for one front end may call that front
// end's code. Host code that the program might not link (picture_rect.cpp, resampler.cpp, ...)
// is compiled into the part itself, hidden. The part is loaded with every symbol resolved at
// once, so anything missing is named in the error at load time; the tests that load a part in
// each program that uses it show that nothing is.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Thrown when a part cannot be loaded: says which file was looked for where, and why it failed.
class PartUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The entry table `fenwaldo_NAME_part` of part NAME, loading fenwaldo-NAME.so the first time.
// Safe to call from any thread. Throws PartUnavailable.
const void* load_optional_part(const std::string& name);

template <class Interface>
const Interface& optional_part() {
    return *static_cast<const Interface*>(load_optional_part(Interface::NAME));
}

// Defines a part's entry table in one of its sources: FENWALDO_PART_TABLE(WindowPart, window) =
// {...}; gives the symbol fenwaldo_window_part that load_optional_part("window") looks up.
#define FENWALDO_PART_TABLE(Interface, name)                                      \
    static_assert(std::string_view(Interface::NAME) == #name, "the part's NAME"); \
    extern "C" __attribute__((visibility("default"))) const Interface fenwaldo_##name##_part
