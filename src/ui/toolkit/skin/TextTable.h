#pragma once
// The interface text table: a process-wide map from a text id (decimal
// wide text) to a text, filled by the language loader and the skin's
// "MultiLanguage" elements. A later entry for an id replaces the earlier
// one; nothing is removed. Window thread only.
#include <string>
#include <string_view>

namespace toolkit {

void SetInterfaceText(std::wstring id, std::wstring text);
// The text for id, or nothing.
const std::wstring* FindInterfaceText(std::wstring_view id);
// Empties the table and forgets the face (tests).
void ClearInterfaceTextsForTesting();

// The face the interface's language is drawn in: every skin font is made in
// it instead of the skin's own face (which is drawn for the skin's own
// language, and may lack the other scripts). Empty, the default, keeps the
// skin's faces. Windows made after a change use it; a window open then
// takes it with SkinWindowBase::ReloadFonts.
void SetInterfaceFontFace(std::wstring face);
const std::wstring& InterfaceFontFace();

// text with every "%{digits}" token replaced by the table's text for that
// id; a token whose id has no text is left as it stands. Replacements are
// not scanned again.
std::wstring ExpandTextReferences(std::wstring_view text);

}  // namespace toolkit
