#include "ui/toolkit/controls/SequenceAnimation.h"

#include "ui/toolkit/skin/ValueForms.h"
#include "utils/Text.h"

#include <cstdlib>

namespace toolkit {
namespace {

// A flag value: false only for exactly "false".
bool NotFalse(std::wstring_view value) { return value != L"false"; }

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Reads digits at text[at], at most 3 of them (widths beyond 999 are refused).
std::optional<int> ReadNumber(std::wstring_view text, size_t& at) {
    int value = 0;
    size_t digits = 0;
    while (at < text.size() && IsDigit(text[at])) {
        if (++digits > 3) return std::nullopt;
        value = value * 10 + (text[at++] - L'0');
    }
    return value;
}

}  // namespace

bool SequenceAnimation::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"sequencebkimage") {
        m_Format.assign(value);
    } else if (Utils::EqualsIgnoringCase(name, L"sequencecount")) {
        if (const auto count = ParseInt(value)) m_Count = *count;
    } else if (Utils::EqualsIgnoringCase(name, L"sequencespan")) {
        if (const auto span = ParseInt(value)) m_Span = *span;
    } else if (Utils::EqualsIgnoringCase(name, L"sequenceloop")) {
        m_Loop = NotFalse(value);
    } else if (Utils::EqualsIgnoringCase(name, L"autostart")) {
        m_AutoStart = NotFalse(value);
    } else if (Utils::EqualsIgnoringCase(name, L"sequenceround")) {
        m_Round = NotFalse(value);
    } else {
        return false;
    }
    return true;
}

SequenceAnimation::TickResult SequenceAnimation::Tick(int& frame) {
    if (m_Format.empty()) return TickResult::kNothing;
    if (m_Forward && m_NextFrame > m_Count - 1) {
        if (m_Round) {
            m_Forward = false;
            m_NextFrame = m_Count - 2;
        } else {
            m_NextFrame = 0;
            if (!m_Loop) return TickResult::kStop;
        }
    }
    if (!m_Forward && m_NextFrame <= 0) {
        if (m_Round) m_Forward = true;
        m_NextFrame = 0;
        // A single back-and-forth ends on frame 0, which is shown before
        // the timer stops, so the animation rests where it began.
        if (!m_Loop) {
            frame = 0;
            return TickResult::kShowAndStop;
        }
    }
    frame = m_NextFrame;
    m_NextFrame = m_Forward ? frame + 1 : frame - 1;
    return TickResult::kShow;
}

std::optional<std::wstring> FormatFramePath(std::wstring_view format, int frame) {
    std::wstring path;
    int conversions = 0;
    for (size_t at = 0; at < format.size(); ++at) {
        if (format[at] != L'%') {
            path += format[at];
            continue;
        }
        if (++at >= format.size()) return std::nullopt;
        if (format[at] == L'%') {
            path += L'%';
            continue;
        }
        bool left = false, zero = false, plus = false, space = false;
        for (; at < format.size(); ++at) {
            const wchar_t c = format[at];
            if (c == L'-') left = true;
            else if (c == L'0') zero = true;
            else if (c == L'+') plus = true;
            else if (c == L' ') space = true;
            else break;
        }
        const auto width = ReadNumber(format, at);
        std::optional<int> precision;
        if (at < format.size() && format[at] == L'.') {
            ++at;
            precision = ReadNumber(format, at);
            if (!precision) return std::nullopt;
        }
        if (!width || at >= format.size() || (format[at] != L'd' && format[at] != L'i')) return std::nullopt;
        if (++conversions > 1) return std::nullopt;

        std::wstring digits = std::to_wstring(std::llabs(static_cast<long long>(frame)));
        if (precision && static_cast<size_t>(*precision) > digits.size())
            digits.insert(0, static_cast<size_t>(*precision) - digits.size(), L'0');
        if (precision && *precision == 0 && frame == 0) digits.clear();
        const std::wstring sign = frame < 0 ? L"-" : plus ? L"+" : space ? L" " : L"";
        std::wstring field = sign + digits;
        const size_t wanted = static_cast<size_t>(*width);
        if (field.size() < wanted) {
            const size_t pad = wanted - field.size();
            if (left) field.append(pad, L' ');
            else if (zero && !precision) field.insert(sign.size(), pad, L'0');
            else field.insert(0, pad, L' ');
        }
        path += field;
    }
    if (conversions != 1 || path.size() > kMaxFramePathChars) return std::nullopt;
    return path;
}

}  // namespace toolkit
