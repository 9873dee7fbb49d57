#include "ui/windows/ProgressText.h"

#include "ui/windows/StatusValues.h"
#include "utils/IntegerFormat.h"
#include "utils/Text.h"

#include <algorithm>

namespace Progress {
namespace {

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
    return Utils::ParseIntegerFormat(format, kMaxFormatWidth).has_value();
}

std::wstring LabelText(const std::wstring& userFormat, bool patient, int percent, const std::wstring& languageFormat) {
    auto format = Utils::ParseIntegerFormat(userFormat, kMaxFormatWidth);
    // A language file is the skin's as much as userdata is: a format there
    // that would take a second argument is not used either.
    if (!format) format = Utils::ParseIntegerFormat(languageFormat, kMaxFormatWidth);
    if (!format) format = Utils::ParseIntegerFormat(patient ? kPatientFormat : kSoonFormat, kMaxFormatWidth);
    std::wstring text = format ? Utils::FormatInteger(*format, percent) : std::wstring();
    return Utils::CutAtCharacter(std::move(text), kMaxLabelChars);
}

}  // namespace Progress
