#pragma once
// The entry point of a Unicode Windows GUI program (linked with -municode
// and -mwindows): the C runtime calls wWinMain(instance, previous instance,
// command line, show flag). Declared here so that the program's own code
// defines it without the Windows headers.
#if defined(_WIN32)
struct HINSTANCE__;
extern "C" int __stdcall wWinMain(HINSTANCE__* instance, HINSTANCE__* previous, wchar_t* commandLine, int showFlag);
#endif
