#pragma once
// Just enough X11 to drive a window from a test: find it by title, read its class, press a key,
// type, click and scroll, read what it shows, ask it to close as a window manager would.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kavlon::test {

class X11Client {
 public:
  // The display named by DISPLAY, or `name` (":7").
  explicit X11Client(const char* name = nullptr) : display_(XOpenDisplay(name)) {}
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

  // Pointer and typing go through the server's test extension, as a real device's events: the
  // toolkit reads the pointer's place from the server's device state, which neither a warp nor a
  // sent event changes. False when the server or the library lacks it.
  bool can_fake_input() const { return fake_.ok(); }

  // Moves the pointer to (x, y) of the window and clicks there; the window is raised first and
  // given the keyboard (without a window manager nobody gives it).
  void click(Window w, int x, int y) {
    move_pointer(w, x, y);
    fake_.button(display_, 1, True, 0);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    fake_.button(display_, 1, False, 0);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
  }

  // Turns the wheel at (x, y) by `notches` (positive: down).
  void scroll(Window w, int x, int y, int notches) {
    move_pointer(w, x, y);
    const unsigned int button = notches > 0 ? 5 : 4;
    for (int i = 0; i < std::abs(notches); ++i) {
      fake_.button(display_, button, True, 0);
      fake_.button(display_, button, False, 0);
      XSync(display_, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
  }

  void move_pointer(Window w, int x, int y) {
    give_keyboard(w);
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(display_, w, DefaultRootWindow(display_), x, y, &rx, &ry, &child);
    fake_.motion(display_, DefaultScreen(display_), rx, ry, 0);
    XSync(display_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
  }

  // Raises the window and gives it the keyboard (without a window manager nobody gives it).
  void give_keyboard(Window w) {
    XRaiseWindow(display_, w);
    // Given once, a moment before the first press: a click that arrives with the focus may be
    // taken as the one that gave it.
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(display_, &focused, &revert);
    if (focused != w) {
      XSetInputFocus(display_, w, RevertToParent, CurrentTime);
      XSync(display_, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  }

  // Presses `keys` in order and releases them in reverse with no pause between, as an on-screen
  // keyboard or a remote desktop sends Shift+Tab: the window reads all of it in one poll.
  void press_chord(Window w, std::initializer_list<KeySym> keys) {
    give_keyboard(w);
    std::vector<KeyCode> codes;
    for (KeySym sym : keys) codes.push_back(XKeysymToKeycode(display_, sym));
    for (KeyCode code : codes) fake_.key(display_, code, True, 0);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) fake_.key(display_, *it, False, 0);
    XSync(display_, False);
  }

  // Types ASCII letters, digits and "/_-" into the window that has the keyboard, holding Shift
  // for capitals and "_".
  void type(const std::string& text) {
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    for (char c : text) {
      const bool shifted = (c >= 'A' && c <= 'Z') || c == '_';
      KeySym sym = NoSymbol;
      if (c >= 'a' && c <= 'z') sym = XK_a + (c - 'a');
      if (c >= 'A' && c <= 'Z') sym = XK_a + (c - 'A');
      if (c >= '0' && c <= '9') sym = XK_0 + (c - '0');
      if (c == '/') sym = XK_slash;
      if (c == '-' || c == '_') sym = XK_minus;
      if (sym == NoSymbol) continue;
      const KeyCode code = XKeysymToKeycode(display_, sym);
      if (shifted) fake_.key(display_, shift, True, 0);
      fake_.key(display_, code, True, 0);
      fake_.key(display_, code, False, 0);
      if (shifted) fake_.key(display_, shift, False, 0);
      XSync(display_, False);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }

  // The window's class (WM_CLASS): its instance name and its class name.
  std::pair<std::string, std::string> window_class(Window w) {
    XClassHint hint{};
    if (!XGetClassHint(display_, w, &hint)) return {};
    std::pair<std::string, std::string> out{hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return out;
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
  // The test extension's calls, looked up in its library (its headers are not installed).
  struct FakeInput {
    FakeInput() {
      lib = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
      if (!lib) return;
      motion = reinterpret_cast<int (*)(Display*, int, int, int, unsigned long)>(dlsym(lib, "XTestFakeMotionEvent"));
      button = reinterpret_cast<int (*)(Display*, unsigned int, Bool, unsigned long)>(dlsym(lib, "XTestFakeButtonEvent"));
      key = reinterpret_cast<int (*)(Display*, unsigned int, Bool, unsigned long)>(dlsym(lib, "XTestFakeKeyEvent"));
    }
    ~FakeInput() {
      if (lib) dlclose(lib);
    }
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;
    bool ok() const { return motion && button && key; }
    void* lib = nullptr;
    int (*motion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*button)(Display*, unsigned int, Bool, unsigned long) = nullptr;
    int (*key)(Display*, unsigned int, Bool, unsigned long) = nullptr;
  };

  Display* display_;
  FakeInput fake_;
};

}  // namespace kavlon::test
