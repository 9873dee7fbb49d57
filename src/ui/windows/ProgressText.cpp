#include "ui/windows/ProgressText.h"

#include "ui/windows/StatusValues.h"
#include "utils/Text.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

namespace Progress {
namespace {

// Digits at format[at…] as a number no larger than limit + 1 (so that a
// long run of digits cannot overflow); at moves past them.
int ReadNumber(const std::wstring& format, size_t& at, int limit) {
    int number = 0;
    while (at < format.size() && std::iswdigit(static_cast<wint_t>(format[at]))) {
        number = std::min(number * 10 + (format[at] - L'0'), limit + 1);
        ++at;
    }
    return number;
}

int ShownPercent(double percent) {
    // StatusValueToInt gives 0 for a value that is not a number.
    return std::clamp(StatusValueToInt(percent), 0, kMaxPercent);
}

}  // namespace

int DownloadPercent(double value, double scale) { return ShownPercent(value * scale * 100); }

double AdvanceInstallFraction(double shown, double reported) {
    shown += 0.15;
    if (shown > 0.95) shown = 0.95;
    if (reported > shown) shown = std::min(reported, 1.0);
    return shown;
}

int InstallPercent(double shown, double scale) { return ShownPercent(((1 - scale) * shown + scale) * 100); }

bool IsSafeUserFormat(const std::wstring& format) {
    int conversions = 0;
    for (size_t at = 0; at < format.size(); ++at) {
        if (format[at] != L'%') continue;
        ++at;
        if (at < format.size() && format[at] == L'%') continue;
        while (at < format.size() && format[at] != L'\0' && std::wcschr(L"-+ #0", format[at])) ++at;
        if (ReadNumber(format, at, kMaxFormatWidth) > kMaxFormatWidth) return false;
        if (at < format.size() && format[at] == L'.') {
            ++at;
            if (ReadNumber(format, at, kMaxFormatWidth) > kMaxFormatWidth) return false;
        }
        // "%ld" as in the built-in formats' C heritage: the int passed.
        if (at < format.size() && format[at] == L'l') ++at;
        if (at >= format.size() || (format[at] != L'd' && format[at] != L'i')) return false;
        ++conversions;
    }
    return conversions == 1;
}

std::wstring LabelText(const std::wstring& userFormat, bool patient, int percent) {
    std::wstring text;
    if (!userFormat.empty() && IsSafeUserFormat(userFormat)) {
        text = fmt::sprintf(userFormat, percent);
    } else {
        text = fmt::sprintf(std::wstring(patient ? kPatientFormat : kSoonFormat), percent);
    }
    return Utils::CutAtCharacter(std::move(text), kMaxLabelChars);
}

}  // namespace Progress
