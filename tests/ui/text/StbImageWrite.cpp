// stb_image_write's implementation, for the tests that save what they drew.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
