// Usage: x11shot OUT.png  (display from $DISPLAY). Saves the root window as an RGBA PNG.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: x11shot OUT.png\n");
    // Exit status 2 marks a usage error; runtime failures return 1.
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x11shot: cannot open display\n");
    return 1;
  }
  Window root = DefaultRootWindow(display);
  XWindowAttributes attrs{};
  XGetWindowAttributes(display, root, &attrs);
  XImage* image = XGetImage(display, root, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
  if (!image) {
    std::fprintf(stderr, "x11shot: cannot read the screen\n");
    return 1;
  }
  // The cast comes first so the whole product is computed in size_t, not int; 1920x1080 needs
  // 8,294,400 bytes.
  std::vector<unsigned char> rgba(static_cast<size_t>(attrs.width) * attrs.height * 4);
  for (int y = 0; y < attrs.height; ++y) {
    for (int x = 0; x < attrs.width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      unsigned char* o = &rgba[(static_cast<size_t>(y) * attrs.width + x) * 4];
      // With masks 0xff0000, 0xff00 and 0xff, pixel 0x336699 yields bytes 0x33, 0x66, 0x99.
      o[0] = (p & image->red_mask) >> 16;
      o[1] = (p & image->green_mask) >> 8;
      o[2] = (p & image->blue_mask);
      o[3] = 255;
    }
  }
  // The pixels now live in rgba and the size in attrs, so encoding needs no X resources.
  XDestroyImage(image);
  XCloseDisplay(display);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = attrs.width;
  png.height = attrs.height;
  png.format = PNG_FORMAT_RGBA;
  // Row stride 0 tells libpng the rows are tightly packed, matching how rgba was filled.
  if (!png_image_write_to_file(&png, argv[1], 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "x11shot: %s\n", png.message);
    return 1;
  }
  return 0;
}
