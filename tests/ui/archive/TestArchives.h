#pragma once
// The archives that tests/ui/archive/CMakeLists.txt packs from skins/, and
// the files they were packed from.
#include <cstdint>
#include <string>
#include <vector>

namespace archivetest {

// skins/basic, solid: "mainWnd.xml", "MessageBox1Wnd.xml", "project.skin",
// "res/common/closebtn1.png", "res/common/empty.png" (no bytes),
// "res/common/Étoile.png", "res/mainWnd/btn.png",
// "res/mainWnd/installBtnAnimate/000.png".
std::wstring BasicArchivePath();
// skins/noise, one block per file: "1_first.xml", "2_noise.bin" (4096
// pseudo-random bytes), "3_after.xml", "res/4_last.png".
std::wstring NoiseArchivePath();

// The whole file at path; fails the current test when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::wstring& path);
// A file of a skin folder, e.g. SkinSource(L"noise/2_noise.bin").
std::vector<uint8_t> SkinSource(const std::wstring& relative);

}  // namespace archivetest
