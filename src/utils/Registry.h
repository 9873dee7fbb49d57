#pragma once
// The installer's two registry values live under one key of the current
// user: "Software\\CorvelSoft\\Notavion" (platform/Registry.h says where
// that is on POSIX). Text is stored as UTF-16 without a terminating null.
#include <cstdint>
#include <string>

namespace Utils {

constexpr wchar_t kProductRegistryKey[] = L"Software\\CorvelSoft\\Notavion";

// Sets value name to text as REG_SZ with exactly two bytes per UTF-16 unit
// and no terminator, creating the key if needed. True on success.
bool WriteRegString(const std::wstring& name, const std::wstring& text);

// Reads value name whatever its type (given back in type) and takes its
// bytes as UTF-16 text up to the first null unit or the value's end, so a
// value without a terminator is never read past (an odd last byte counts as
// a unit of its own). False when the key or the value is missing or cannot
// be read; text and type are then unchanged.
bool ReadRegString(const std::wstring& name, uint32_t& type, std::wstring& text);

}  // namespace Utils
