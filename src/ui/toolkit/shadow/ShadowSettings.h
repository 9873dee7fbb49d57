#pragma once
// The drop shadow's settings: spread, softness, opacity, offset and colour,
// each kept inside its legal range, and the plain data of image mode. The
// shadow window owns one and renders from it; the setters here only check
// and store (re-rendering a visible shadow is the window's business).
// Window thread only, like the window that owns it.
#include <cstdint>
#include <optional>
#include <string>

namespace toolkit {

// Bits of ShadowWindowState::m_Status.
enum ShadowStatus : uint8_t {
    kShadowEnabled = 1,
    kShadowVisible = 2,
    kShadowOwnerVisible = 4,
};

// Four edge widths in pixels, in the order the skin writes them.
struct ShadowMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const ShadowMargins&) const = default;
};

// Image mode: a skin image drawn as a nine-grid instead of a computed blur.
// The window loads the image by name; here it is only described.
struct ShadowImage {
    std::wstring name;
    ShadowMargins corners;     // nine-grid corner sizes, also the spread beyond each edge
    ShadowMargins holeOffset;  // extra inset of the unpainted centre

    bool operator==(const ShadowImage&) const = default;
};

class ShadowSettings {
public:
    static constexpr int kMinSize = -20;
    static constexpr int kMaxSize = 20;
    static constexpr int kMinSharpness = 0;
    static constexpr int kMaxSharpness = 20;
    static constexpr int kMinDarkness = 0;
    static constexpr int kMaxDarkness = 255;
    static constexpr int kMinOffset = -20;
    static constexpr int kMaxOffset = 20;

    static constexpr int kDefaultSize = 0;
    static constexpr int kDefaultSharpness = 5;
    static constexpr int kDefaultDarkness = 150;
    static constexpr int kDefaultOffset = 5;
    static constexpr uint32_t kDefaultColor = 0;  // black

    // Each setter returns false and changes nothing when a value lies outside
    // its range (bounds included in the range).
    bool SetShadowSize(int size);            // -20 to 20
    bool SetShadowSharpness(int sharpness);  // 0 to 20
    bool SetShadowDarkness(int darkness);    // 0 to 255
    bool SetShadowOffset(int x, int y);      // each -20 to 20
    // A Windows colour value 0x00BBGGRR (lowest byte red); the highest byte
    // is kept but never drawn. Always succeeds.
    bool SetShadowColor(uint32_t color);

    // Switches to image mode (replacing an earlier image) or back to the
    // computed shadow.
    void SetShadowImage(ShadowImage image) { m_Image = std::move(image); }
    void ClearShadowImage() { m_Image.reset(); }

    int Size() const { return m_Size; }
    int Sharpness() const { return m_Sharpness; }
    int Darkness() const { return m_Darkness; }
    int XOffset() const { return m_XOffset; }
    int YOffset() const { return m_YOffset; }
    uint32_t Color() const { return m_Color; }
    // Set in image mode, empty otherwise.
    const std::optional<ShadowImage>& Image() const { return m_Image; }

    // The settings for a window at a device scale: spread, softness and
    // offset are lengths in skin pixels and grow with it (past the skin's
    // ranges, which bound what a skin may ask for, not what a large
    // display needs); image mode's corners likewise.
    ShadowSettings AtScale(float scale) const;

private:
    int8_t m_Size = kDefaultSize;
    uint8_t m_Sharpness = kDefaultSharpness;
    uint8_t m_Darkness = kDefaultDarkness;
    int8_t m_XOffset = kDefaultOffset;
    int8_t m_YOffset = kDefaultOffset;
    uint32_t m_Color = kDefaultColor;
    std::optional<ShadowImage> m_Image;
};

// What the shadow window tracks about itself and its owner between messages.
struct ShadowWindowState {
    uint8_t m_Status = 0;  // ShadowStatus bits
    // From the owner's last size message: width in the low 16 bits, height in
    // the high 16 bits.
    uint32_t m_LastOwnerSize = 0;
    // Render at the owner's next paint (a grown owner has its new region only
    // then).
    bool m_UpdatePending = false;

    bool Has(ShadowStatus bit) const { return (m_Status & bit) != 0; }
    void Set(ShadowStatus bit) { m_Status = static_cast<uint8_t>(m_Status | bit); }
    void Clear(ShadowStatus bit) { m_Status = static_cast<uint8_t>(m_Status & ~bit); }
};

}  // namespace toolkit
