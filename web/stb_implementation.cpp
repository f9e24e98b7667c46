// The PNG reader and writer of stb, compiled once for the browser build (the desktop
// links Debian's libstb, which holds the same code).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
