#pragma once
// The installing page's figures: the percentages that the download and
// the package's progress give, and the progress label's text.
#include <string>

namespace Progress {

// The label's built-in formats (one integer: the percentage), in the
// skin's own language.
constexpr wchar_t kSoonFormat[] = L"正在安装中:%d%%，请稍候...";
constexpr wchar_t kPatientFormat[] = L"正在安装中:%d%%，请耐心等待...";
// After this long a download asks the user for patience.
constexpr double kPatienceAfterSeconds = 60.0;
// The label's text is cut to this many characters.
constexpr size_t kMaxLabelChars = 250;
// A skin's own format may pad the number to at most this width or
// precision (the label holds no more).
constexpr int kMaxFormatWidth = static_cast<int>(kMaxLabelChars);

// What the label and the bar show never passes 100 % nor falls below 0:
// the figures come from the package and the configuration, which may give
// percentages where fractions are meant, or no number at all.
constexpr int kMaxPercent = 100;

// value × scale × 100, in that order, truncated toward zero, held within
// 0…kMaxPercent (a value that is not a number shows 0).
int DownloadPercent(double value, double scale);

// The installation's share of the bar: each report of the package moves it
// on by at least 0.15, up to 0.95, and the package's own figure wins when
// it is higher, up to 1 (a figure that is not a number is ignored).
// Returns the new shown fraction.
double AdvanceInstallFraction(double shown, double reported);
// ((1 − scale) × shown + scale) × 100, in that order, truncated, held
// within 0…kMaxPercent.
int InstallPercent(double shown, double scale);

// Whether format (a skin's "userdata") may be used with one integer: one
// conversion of d, i, ld or li with flags, a width and a precision within
// kMaxFormatWidth and no '*', "%%" as often as it likes, and nothing else
// that would take an argument or write through one.
bool IsSafeUserFormat(const std::wstring& format);

// The label's text for percent: userFormat when it is not empty and safe,
// otherwise languageFormat (the chosen language's patient or soon format)
// when it is, otherwise the built-in patient or soon format; cut to
// kMaxLabelChars at a character boundary.
std::wstring LabelText(const std::wstring& userFormat, bool patient, int percent,
                       const std::wstring& languageFormat = {});

}  // namespace Progress
