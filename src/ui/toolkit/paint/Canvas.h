#pragma once
// The painter: draws into one premultiplied bitmap and knows nothing of
// windows. Coordinates are device pixels of the target; everything is
// clipped to the current clip rectangle. Save and Restore keep a stack of
// clips.
//
// The device scale factor (the monitor's DPI over 96) is applied by the layout to
// control rectangles, and here to what comes from the skin in its own
// pixels: nine-grid corners, tile sizes, border widths and corner sizes.
#include "ui/toolkit/paint/Bitmap.h"
#include "ui/toolkit/geometry/Geometry.h"
#include "ui/toolkit/paint/ImageValue.h"

#include <cstdint>
#include <vector>

namespace toolkit {

class Image;

// A stretched part larger than this (device pixels) is not resampled and
// kept, but sampled pixel by pixel where it is visible: a control with an
// absurd size from a broken skin must not allocate gigabytes.
constexpr int64_t kMaxResampledPixels = int64_t{4096} * 4096;

class Canvas {
public:
    explicit Canvas(Bitmap& target, float scale = 1.0f);

    float Scale() const { return m_Scale; }
    // A length in skin pixels as device pixels (rounded; a positive length
    // stays at least 1).
    int Scaled(int length) const;

    void Save();
    // Returns to the last saved state; without one, nothing happens.
    void Restore();
    void IntersectClip(const Rect& rect);
    // The clip rectangle.
    Rect ClipBounds() const;

    // Fills with straight 0xAARRGGBB colour, blended over what is there.
    void FillRect(const Rect& rect, uint32_t argb);
    // round: the corner ellipse's width and height (device pixels); the
    // curved edges are anti-aliased.
    void FillRoundRect(const Rect& rect, uint32_t argb, Size round);
    // A border of width pixels inside rect, with rounded corners when round
    // is not empty.
    void DrawBorder(const Rect& rect, int width, uint32_t argb, Size round);

    // Draws an image value inside the control rectangle: the dest part of
    // it (or all of it), as a nine-grid by corner, stretched (resampled) or
    // tiled, the centre left out for hole, at the value's fade. The image
    // may be a render at a higher density: corners and tiles are in skin
    // pixels, so a render at the canvas's scale is drawn pixel for pixel.
    void DrawImage(const Image& image, const Rect& control, const ImageValue& value);

    // The keyboard focus mark: a one-pixel dotted rectangle alternating dark
    // and light dots, seen on any background.
    void DrawFocusRect(const Rect& rect);

    // Premultiplied bitmap at (x, y), scaled by fade/255.
    void DrawBitmap(const Bitmap& bitmap, int x, int y, int fade = 255);
    // An 8-bit coverage mask (width × height) at (x, y) in colour argb.
    void FillCoverage(const uint8_t* alpha, int width, int height, int x, int y, uint32_t argb);

private:
    struct State {
        Rect clip;  // device coordinates of the target
    };
    // rect clipped.
    Rect Clipped(const Rect& rect) const;
    // source: pixels of the render; logical: its size in skin pixels.
    void DrawPart(const Image& image, const Rect& source, Size logical, const Rect& dest, bool xtiled, bool ytiled,
                  int fade);

    Bitmap& m_Target;
    float m_Scale;
    State m_State;
    std::vector<State> m_Saved;
};

}  // namespace toolkit
