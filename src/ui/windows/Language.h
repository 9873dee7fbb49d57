#pragma once
// The interface languages: the table of the 14 languages (index → code),
// the system language identifiers that choose one, loading a language's
// texts from "language.json" in the skin archive into the interface text
// table, and reading that table by numeric id. Window thread only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class SkinArchive;

namespace Language {

constexpr int kLanguageCount = 14;
// "language.json" is read only up to this size.
constexpr size_t kMaxLanguageFileBytes = 4194304;
constexpr wchar_t kLanguageFileName[] = L"language.json";
// The code for a position of the language list that has no entry.
constexpr wchar_t kFallbackLanguageCode[] = L"en-US";

// The code at index ("en-US" … "it-IT"); empty outside the table.
std::wstring CodeAt(int index);
// The index of code in the table (compared exactly); -1 when it has none.
int CodeIndex(std::wstring_view code);

// The text id of a language's font face in "language.json".
constexpr int kFontFaceTextId = 1;
// The face the system offers for the script of the language at index
// ("Segoe UI", "Microsoft JhengHei", "Yu Gothic UI", "Malgun Gothic"):
// the interface's face when the language file names none. Empty for
// zh-CN and outside the table: the skin's own faces are drawn for
// simplified Chinese.
const wchar_t* SystemFaceAt(int index);
// The index of the system language identifier (compared as a whole);
// 0 for an identifier the table does not name. Chinese of every region
// chooses its script (0x804 and 0x1004 zh-CN; 0x404, 0xC04 and 0x1404
// zh-TW), and Portuguese of Portugal (0x816) pt-PT as Brazil's does.
int SystemLanguageIndex(uint16_t languageId);

// Loads "language.json" from archive and registers the texts of one
// language: the language whose code equals code (compared as ANSI text),
// or index when code is empty or names no language (0 for an empty code
// and an index outside the table). Answers that index, or 0 without
// registering anything when the file is missing, empty, larger than
// kMaxLanguageFileBytes or unreadable. A file that does not parse
// registers nothing but still answers the chosen index. archive may be
// null (no archive). A language registered also sets the interface's font
// face (toolkit::SetInterfaceFontFace): its text kFontFaceTextId, else
// SystemFaceAt.
int LoadLanguageFrom(const SkinArchive* archive, int index, const std::wstring& code);

}  // namespace Language

// LoadLanguageFrom the process's skin archive.
int LoadLanguage(int index, const std::wstring& code);

// The interface text table's entry for id (written in decimal); nothing
// when it has none.
std::optional<std::wstring> GetInterfaceText(int id);
