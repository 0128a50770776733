#pragma once
// Reading other programs' windows. Every function takes the display with
// its mutex held and answers "none" for a window that does not exist; the
// X error that the server reports for it is dropped (see X11Display.h).

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backends/linux/X11Display.h"

namespace vd {

// A 32-bit property of type CARDINAL or WINDOW; empty when absent or malformed.
std::optional<uint32_t> ReadCardinal(TX11Display& display, ::Window window, const char* property,
                                     ::Atom type = XA_CARDINAL);
// Every value of a 32-bit list property (WINDOW or CARDINAL).
std::vector<uint32_t> ReadCardinals(TX11Display& display, ::Window window, const char* property, ::Atom type);
// An 8-bit property's bytes whatever its type (STRING, UTF8_STRING); empty when absent.
std::optional<std::string> ReadBytes(TX11Display& display, ::Window window, ::Atom property);

// The top-level window whose WM_CLASS class part is className and whose
// WM_NAME is text, mapped or not, topmost first; a window manager's frame is
// looked through to the window it holds. 0 when none.
::Window FindTopLevel(TX11Display& display, const std::string& className, const std::string& text);

// The application window at a root-window point: the topmost top-level
// window there, or the managed window inside the frame there. 0 when none.
::Window ClientWindowAt(TX11Display& display, int32_t rootX, int32_t rootY);

// The top-level window that holds window (itself when it is one).
::Window TopLevelOf(TX11Display& display, ::Window window);

// Bounds a walk through another program's windows, which can change under it.
constexpr int kMaxWindowDepth = 16;

}  // namespace vd
