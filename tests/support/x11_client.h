#pragma once
// Just enough X11 to drive a window from a test: find it by title, press a key, read what it
// shows, ask it to close as a window manager would.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kavlon::test {

class X11Client {
 public:
  X11Client() : display_(XOpenDisplay(nullptr)) {}
  ~X11Client() {
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ != nullptr; }

  std::optional<Window> find_window(const std::string& title, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (auto w = search(DefaultRootWindow(display_), title)) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }

  void press_key(Window w, KeySym sym) {
    for (int type : {KeyPress, KeyRelease}) {
      XEvent ev{};
      ev.xkey.type = type;
      ev.xkey.display = display_;
      ev.xkey.window = w;
      ev.xkey.root = DefaultRootWindow(display_);
      ev.xkey.subwindow = None;
      ev.xkey.time = CurrentTime;
      ev.xkey.same_screen = True;
      ev.xkey.keycode = XKeysymToKeycode(display_, sym);
      XSendEvent(display_, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
      XFlush(display_);
    }
  }

  // How many different colours the window shows (sampled on a coarse grid); a blank window
  // shows one.
  std::size_t distinct_colours(Window w) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, w, &a)) return 0;
    XImage* img = XGetImage(display_, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return 0;
    std::set<unsigned long> colours;
    for (int y = 0; y < a.height; y += 7) {
      for (int x = 0; x < a.width; x += 7) colours.insert(XGetPixel(img, x, y));
    }
    XDestroyImage(img);
    return colours.size();
  }

  // What the window shows on the screen, as RGB bytes row by row (top row first); empty when
  // it cannot be read.
  std::vector<unsigned char> capture_rgb(Window w, int& width, int& height) {
    std::vector<unsigned char> rgb;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, w, &a)) return rgb;
    XImage* img = XGetImage(display_, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return rgb;
    width = a.width;
    height = a.height;
    rgb.reserve(static_cast<std::size_t>(a.width) * a.height * 3);
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        const unsigned long p = XGetPixel(img, x, y);
        rgb.push_back(static_cast<unsigned char>((p & img->red_mask) >> __builtin_ctzl(img->red_mask)));
        rgb.push_back(static_cast<unsigned char>((p & img->green_mask) >> __builtin_ctzl(img->green_mask)));
        rgb.push_back(static_cast<unsigned char>((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask)));
      }
    }
    XDestroyImage(img);
    return rgb;
  }

  void request_close(Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, w, False, NoEventMask, &ev);
    XFlush(display_);
  }

 private:
  std::optional<Window> search(Window w, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display_, w, &name) && name) {
      const bool match = title == name;
      XFree(name);
      if (match) return w;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display_, w, &root, &parent, &children, &n)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < n && !found; ++i) found = search(children[i], title);
    if (children) XFree(children);
    return found;
  }
  Display* display_;
};

}  // namespace kavlon::test
