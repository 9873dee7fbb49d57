#pragma once
// The frame sequence both animation controls play: which frame a timer
// tick shows, in order forwards, backwards (ping-pong with "round") and
// once or looping; and the frame's image path from a printf-style format
// with one integer conversion ("res\\anim\\%.3d.png").
#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

// The animation timer's id among the control's timers.
constexpr int kSequenceTimerId = 2100;
// Frame paths longer than this are not formed.
constexpr size_t kMaxFramePathChars = 260;

class SequenceAnimation {
public:
    SequenceAnimation(int span, bool round) : m_Span(span), m_Round(round) {}

    // Applies one of the animation's attributes; false for any other name.
    bool SetAttribute(std::wstring_view name, std::wstring_view value);

    // One tick: the frame to show now (kShow), the last frame to show
    // before the timer must be killed (kShowAndStop), nothing more to show
    // (kStop: kill the timer, the last frame stays) or no format (kNothing).
    enum class TickResult { kShow, kShowAndStop, kStop, kNothing };
    TickResult Tick(int& frame);

    // Back to frame 0, keeping the direction.
    void Rewind() { m_NextFrame = 0; }

    const std::wstring& Format() const { return m_Format; }
    void SetFormat(std::wstring format) { m_Format = std::move(format); }
    int Count() const { return m_Count; }
    void SetCount(int count) { m_Count = count; }
    int Span() const { return m_Span; }
    void SetSpan(int span) { m_Span = span; }
    bool AutoStart() const { return m_AutoStart; }
    bool Loop() const { return m_Loop; }
    bool Round() const { return m_Round; }
    bool Forward() const { return m_Forward; }
    int NextFrame() const { return m_NextFrame; }

private:
    std::wstring m_Format;
    int m_Count = 0;
    int m_Span;
    bool m_AutoStart = false;
    bool m_Loop = true;
    bool m_Round;
    bool m_Forward = true;
    int m_NextFrame = 0;
};

// The format with frame put in its one integer conversion ("%d", "%i",
// with flags "-", "0", "+", " ", a width and a precision; "%%" is a
// percent sign). Nothing when the format has any other conversion, none,
// or more than one, or the result passes kMaxFramePathChars: the format
// comes from the skin and is checked before use.
std::optional<std::wstring> FormatFramePath(std::wstring_view format, int frame);

}  // namespace toolkit
