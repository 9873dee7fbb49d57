#pragma once
// Where the program's libraries come from. Windows looks for a library
// first in the program's own folder, and an installer is run from a
// Downloads folder that any program of the user can write: a library
// dropped there with a system library's name would run inside the
// elevated process. So the program imports at its start only the
// libraries that Windows always loads from its system folder (the
// KnownDLLs), and the others are delay-loaded: each is loaded at the first
// call of one of its functions, by its full path in the system folder.

namespace platform {

// The program's first step: from here on every library loaded by name
// (by the program or by system code on its behalf) comes from the system
// folder only (SetDefaultDllDirectories with LOAD_LIBRARY_SEARCH_SYSTEM32,
// looked up at run time since Windows without update KB2533623 lacks it;
// there SetDllDirectoryW(L"") at least takes the current folder out of the
// search). Links the delay-load hook into the program. POSIX: nothing.
void LoadLibrariesFromSystemFolderOnly();

}  // namespace platform
