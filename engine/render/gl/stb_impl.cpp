// The stb libraries' code, compiled once. Built without the sanitizers (see CMakeLists.txt):
// their bit tricks are theirs to answer for, and our calls into them are still checked.
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG  // screenshots only
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
