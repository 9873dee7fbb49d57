/*
 * Reads a window's shadow settings from skin attributes, fetched by name through an
 * AttributeGetter, and passes the valid ones to a ShadowAttributeTarget. Nothing is applied unless
 * showshadow reads as true. After AttachShadow, each other attribute is parsed on its own; a
 * missing or malformed one is skipped, and the setters' results are ignored. The parsers accept
 * only whole texts: signed decimal ints, lists with one-character separators, and hexadecimal
 * colours. SettingsTarget lets the same routine fill a bare ShadowSettings.
 */
#include "ui/toolkit/shadow/ShadowAttributes.h"

#include <climits>

namespace toolkit {

namespace {

bool IsDigit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }

// Reads an optionally signed decimal number at the front of text and drops
// it from text. Empty when there is no digit or the number does not fit.
std::optional<int> TakeInteger(std::wstring_view& text) {
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) negative = text[at++] == L'-';
    const size_t firstDigit = at;
    long long value = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        value = value * 10 + (text[at] - L'0');
        // Allows one past INT_MAX so that -2147483648 parses; the positive value is refused below.
        // Checking after each digit keeps a long run of digits from overflowing long long.
        if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    // A lone sign, or no digit at all, is not a number.
    if (at == firstDigit) return std::nullopt;
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    // text is consumed only on success; on failure it is left as it was.
    text.remove_prefix(at);
    return static_cast<int>(value);
}

std::optional<int> HexDigit(wchar_t ch) {
    if (ch >= L'0' && ch <= L'9') return ch - L'0';
    if (ch >= L'a' && ch <= L'f') return ch - L'a' + 10;
    if (ch >= L'A' && ch <= L'F') return ch - L'A' + 10;
    return std::nullopt;
}

// Reads exactly the first four numbers; both callers pass lists parsed with count 4.
ShadowMargins ToMargins(const std::vector<int>& numbers) { return {numbers[0], numbers[1], numbers[2], numbers[3]}; }

// Bare settings as a target: no window to attach, the image as described.
class SettingsTarget final : public ShadowAttributeTarget {
public:
    explicit SettingsTarget(ShadowSettings& settings) : m_Settings(settings) {}
    // A bare settings object has no window, so attaching does nothing and the image is always
    // taken.
    void AttachShadow() override {}
    bool SetShadowImage(const ShadowImage& image) override {
        m_Settings.SetShadowImage(image);
        return true;
    }
    bool SetShadowSize(int size) override { return m_Settings.SetShadowSize(size); }
    bool SetShadowSharpness(int sharpness) override { return m_Settings.SetShadowSharpness(sharpness); }
    bool SetShadowDarkness(int darkness) override { return m_Settings.SetShadowDarkness(darkness); }
    bool SetShadowOffset(int x, int y) override { return m_Settings.SetShadowOffset(x, y); }
    bool SetShadowColor(uint32_t color) override { return m_Settings.SetShadowColor(color); }

private:
    ShadowSettings& m_Settings;
};

}  // namespace

bool IsShadowEnabledValue(std::wstring_view text) {
    static constexpr std::wstring_view kTrue = L"true";
    // Only "true" in any ASCII letter case counts; "1", "yes" or " true" read as false.
    if (text.size() != kTrue.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t ch = text[i];
        if (ch >= L'A' && ch <= L'Z') ch = static_cast<wchar_t>(ch - L'A' + L'a');
        if (ch != kTrue[i]) return false;
    }
    return true;
}

std::optional<int> ParseShadowInteger(std::wstring_view text) {
    const std::optional<int> value = TakeInteger(text);
    // Trailing characters, as in "12px", reject the whole value.
    if (!value || !text.empty()) return std::nullopt;
    return value;
}

std::optional<std::vector<int>> ParseShadowIntegerList(std::wstring_view text, size_t count) {
    std::vector<int> numbers;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            // One separator, which cannot itself start the next number.
            if (text.empty() || IsDigit(text.front()) || text.front() == L'+' || text.front() == L'-') return std::nullopt;
            text.remove_prefix(1);
        }
        const std::optional<int> value = TakeInteger(text);
        if (!value) return std::nullopt;
        numbers.push_back(*value);
    }
    // A count of 0 yields no numbers and is refused, and leftover text such as a fifth number
    // rejects the list.
    if (!text.empty() || numbers.empty()) return std::nullopt;
    return numbers;
}

std::optional<uint32_t> ParseShadowColor(std::wstring_view text) {
    static constexpr size_t kMaxHexDigits = 8;
    if (text.starts_with(L"#")) {
        text.remove_prefix(1);
    } else if (text.starts_with(L"0x") || text.starts_with(L"0X")) {
        text.remove_prefix(2);
    }
    // One to eight hex digits after an optional "#" or "0x". Shorter values are not padded, so
    // "#FF" gives 0xFF, and "#" alone is refused.
    if (text.empty() || text.size() > kMaxHexDigits) return std::nullopt;
    uint32_t value = 0;
    for (wchar_t ch : text) {
        const std::optional<int> digit = HexDigit(ch);
        if (!digit) return std::nullopt;
        value = (value << 4) | static_cast<uint32_t>(*digit);
    }
    return value;
}

bool ApplyShadowAttributes(const AttributeGetter& attribute, ShadowAttributeTarget& target) {
    const std::optional<std::wstring> show = attribute(L"showshadow");
    // Without showshadow reading true, the target is left untouched and the false result tells the
    // caller no shadow applies.
    if (!show || !IsShadowEnabledValue(*show)) return false;
    target.AttachShadow();

    if (std::optional<std::wstring> name = attribute(L"shadowimage")) {
        ShadowImage image;
        image.name = std::move(*name);
        // A missing or unreadable corner list leaves zero margins: the image
        // then covers exactly the owner.
        if (const auto corner = attribute(L"shadowcorner")) {
            if (const auto numbers = ParseShadowIntegerList(*corner, 4)) image.corners = ToMargins(*numbers);
        }
        if (const auto hole = attribute(L"shadowholeoffset")) {
            if (const auto numbers = ParseShadowIntegerList(*hole, 4)) image.holeOffset = ToMargins(*numbers);
        }
        // shadowcorner and shadowholeoffset are read only when shadowimage is present.
        target.SetShadowImage(image);
    }
    // An unparsable value leaves that setting as the target already had it.
    if (const auto text = attribute(L"shadowsize")) {
        if (const auto value = ParseShadowInteger(*text)) target.SetShadowSize(*value);
    }
    if (const auto text = attribute(L"shadowsharpness")) {
        if (const auto value = ParseShadowInteger(*text)) target.SetShadowSharpness(*value);
    }
    if (const auto text = attribute(L"shadowdarkness")) {
        if (const auto value = ParseShadowInteger(*text)) target.SetShadowDarkness(*value);
    }
    if (const auto text = attribute(L"shadowposition")) {
        if (const auto numbers = ParseShadowIntegerList(*text, 2)) target.SetShadowOffset((*numbers)[0], (*numbers)[1]);
    }
    if (const auto text = attribute(L"shadowcolor")) {
        if (const auto value = ParseShadowColor(*text)) target.SetShadowColor(*value);
    }
    return true;
}

// Wraps the settings in a SettingsTarget so that they are filled through the same path as a
// window's shadow.
bool ApplyShadowAttributes(const AttributeGetter& attribute, ShadowSettings& settings) {
    SettingsTarget target(settings);
    return ApplyShadowAttributes(attribute, target);
}

}  // namespace toolkit
