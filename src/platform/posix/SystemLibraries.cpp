#include "platform/SystemLibraries.h"

namespace platform {

// The dynamic linker never looks in the program's folder unless the
// program asks for it (an rpath of $ORIGIN), which ours do not.
void LoadLibrariesFromSystemFolderOnly() {}

}  // namespace platform
