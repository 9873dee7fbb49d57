// Draws the skins' fonts onto a sheet, compares it with the rasterizer's
// reference picture (golden/text-sample.<rasterizer>.png), and saves it as
// a PNG for a person to judge the rendering: notavion-text-sample.png (and
// a 4x enlargement of its 14-pixel line, notavion-text-sample-zoom.png) in
// NOTAVION_TEXT_SAMPLE_DIR, or in the temporary folder when that is not
// set.
#include "GoldenCompare.h"

#include "platform/Environment.h"
#include "platform/TextRasterizer.h"
#include "ui/host/headless/HeadlessHost.h"
#include "ui/toolkit/paint/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Grey levels (0 black … 255 white, row by row) as an opaque picture.
toolkit::Bitmap GrayPicture(int width, int height, const std::vector<uint8_t>& gray) {
    toolkit::Bitmap picture(width, height);
    // Copies at most as many grey levels as the picture has pixels, and puts each level into red,
    // green and blue under full alpha, so a level of 128 becomes 0xFF808080.
    for (size_t i = 0; i < gray.size() && i < picture.pixels.size(); ++i)
        picture.pixels[i] = 0xFF000000u | uint32_t{gray[i]} << 16 | uint32_t{gray[i]} << 8 | gray[i];
    return picture;
}

struct Sheet {
    int width, height;
    std::vector<uint8_t> gray;  // white paper

    // The width is widened to size_t before multiplying, so the pixel count is computed in size_t
    // rather than int.
    Sheet(int w, int h) : width(w), height(h), gray(static_cast<size_t>(w) * h, 255) {}

    // Black ink at the coverage, pen origin at (x, baseline). Returns the
    // coverage that landed on the sheet.
    uint64_t Draw(const platform::CoverageMask& mask, int x, int baseline) {
        // Ink darkens the paper and never lightens it: paper 255 under alpha 128 becomes 255 * 127
        // / 255 = 127, and a second pass at the same alpha gives 63.
        uint64_t landed = 0;
        for (int row = 0; row < mask.height; ++row) {
            const int y = baseline + mask.top + row;
            // Rows and columns that fall off the sheet are skipped, and their coverage is not
            // counted in the returned total.
            if (y < 0 || y >= height) continue;
            for (int column = 0; column < mask.width; ++column) {
                const int px = x + mask.left + column;
                if (px < 0 || px >= width) continue;
                const uint8_t alpha = mask.alpha[static_cast<size_t>(row) * mask.width + column];
                uint8_t& paper = gray[static_cast<size_t>(y) * width + px];
                paper = static_cast<uint8_t>(paper * (255 - alpha) / 255);
                landed += alpha;
            }
        }
        return landed;
    }

    toolkit::Bitmap Picture() const { return GrayPicture(width, height, gray); }

    // Clamps the rectangle to the sheet and paints it solid black; a zero or negative width or
    // height paints nothing.
    void Fill(int x, int y, int w, int h) {
        for (int row = std::max(0, y); row < std::min(height, y + h); ++row) {
            for (int column = std::max(0, x); column < std::min(width, x + w); ++column) gray[static_cast<size_t>(row) * width + column] = 0;
        }
    }
};

bool SavePng(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& gray) {
    return host::WritePngFile(GrayPicture(width, height, gray), path.wstring());
}

TEST(TextSample, DrawsTheSkinFontsOntoASheet) {
    struct Line {
        std::wstring face;
        int size;
        bool bold = false, italic = false, underline = false;
    };
    const Line lines[] = {{L"微软雅黑", 12},        {L"微软雅黑", 14},       {L"微软雅黑", 16},
                          {L"微软雅黑", 18},        {L"微软雅黑", 24},       {L"微软雅黑", 32},
                          {L"微软雅黑", 16, true},  {L"微软雅黑", 16, false, true},
                          {L"微软雅黑", 14, false, false, true},             {L"Notavion No Such Face", 16}};
    const std::wstring text = L"安装完成 Install 立即安装 自定义安装路径 Notavion 1.0.0 正在安装 42%";
    Sheet sheet(760, 420);
    // Top margin of 8 pixels. Each line moves the baseline down by its ascent before drawing and
    // by the rest of its line height afterwards, so consecutive lines stack without overlap.
    int baseline = 8;
    int zoomTop = 0, zoomHeight = 0;
    for (const Line& line : lines) {
        SCOPED_TRACE(line.size);
        // The list includes a face that does not exist, and the assertion below still requires a
        // font for it.
        auto font = platform::OpenFont(platform::FontRequest{line.face, line.size, line.bold, line.italic});
        ASSERT_NE(font, nullptr);
        const platform::FontMetrics& metrics = font->Metrics();
        baseline += metrics.ascent;
        const platform::CoverageMask mask = font->Render(text);
        // Passes only if some of the text's coverage landed on the sheet.
        EXPECT_GT(sheet.Draw(mask, 8, baseline), 0u);
        if (line.underline) {
            // The underline starts at the pen origin and is as long as the text's last pen
            // position; its offset from the baseline and its thickness come from the font's
            // metrics.
            sheet.Fill(8, baseline + metrics.underlinePosition, font->PenPositions(text).back(), metrics.underlineThickness);
        }
        // Both 14-pixel lines are candidates, but only the first one without an underline is kept;
        // zoomHeight being zero marks that no line has been chosen yet.
        if (line.size == 14 && !line.underline && zoomHeight == 0) {
            zoomTop = baseline - metrics.ascent;
            zoomHeight = metrics.ascent + metrics.descent;
        }
        baseline += metrics.lineHeight - metrics.ascent;
    }
    // Fails if the lines ran below the bottom of the sheet.
    ASSERT_LE(baseline, sheet.height);
    toolkit::test::CompareWithGolden({NOTAVION_TEST_GOLDEN_DIR, NOTAVION_TEST_SNAPSHOT_DIR}, "text-sample",
                                     sheet.Picture());

    // The start of the 14-pixel line, four times enlarged.
    const int zoomWidth = 240, scale = 4;
    std::vector<uint8_t> zoom(static_cast<size_t>(zoomWidth * scale) * zoomHeight * scale);
    for (int y = 0; y < zoomHeight * scale; ++y) {
        for (int x = 0; x < zoomWidth * scale; ++x) {
            // Nearest-neighbour enlargement: output pixel (x, y) reads sheet pixel (x / 4, zoomTop
            // + y / 4), so each of the first 240 columns becomes a 4×4 block.
            zoom[static_cast<size_t>(y) * zoomWidth * scale + x] =
                sheet.gray[static_cast<size_t>(zoomTop + y / scale) * sheet.width + x / scale];
        }
    }

    std::filesystem::path folder(platform::ReadEnvironmentVariable(L"NOTAVION_TEXT_SAMPLE_DIR"));
    // An empty or unset variable falls back to the system's temporary directory.
    if (folder.empty()) folder = std::filesystem::temp_directory_path();
    EXPECT_TRUE(SavePng(folder / "notavion-text-sample.png", sheet.width, sheet.height, sheet.gray));
    EXPECT_TRUE(SavePng(folder / "notavion-text-sample-zoom.png", zoomWidth * scale, zoomHeight * scale, zoom));
}

}  // namespace
