#include "ui/toolkit/controls/SequenceAnimation.h"

#include "ui/toolkit/skin/ValueForms.h"
#include "utils/IntegerFormat.h"
#include "utils/Text.h"

namespace toolkit {
namespace {

// A flag value: false only for exactly "false".
bool NotFalse(std::wstring_view value) { return value != L"false"; }

// The widest field (width or precision) a frame format may ask for.
constexpr int kMaxFrameField = 999;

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
    const auto parsed = Utils::ParseIntegerFormat(format, kMaxFrameField);
    // A frame number is a plain int: no "%ld", no '#'.
    if (!parsed || parsed->conversion.longModifier || parsed->conversion.alternate) return std::nullopt;
    std::wstring path = Utils::FormatInteger(*parsed, frame);
    if (path.size() > kMaxFramePathChars) return std::nullopt;
    return path;
}

}  // namespace toolkit
