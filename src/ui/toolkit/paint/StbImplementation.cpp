// The one translation unit that holds stb's image decoder and resizer.
// Their code, compiled with the options the toolkit's CMakeLists gives this
// file alone (see there).
#include "ui/toolkit/paint/Image.h"

#define STB_IMAGE_IMPLEMENTATION
// The skin holds PNG files only; the other decoders are not built, so
// their code cannot be reached by a file that claims another format.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 4096
#include <stb/stb_image.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

static_assert(STBI_MAX_DIMENSIONS == toolkit::kMaxImageSide);
