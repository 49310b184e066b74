// The contact sheet's layout: a titled section for each picture set and for the icon.
#include "ContactSheet.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "Catalogue.h"
#include "Colours.h"
#include "SmallFont.h"

namespace picturegen {

namespace {

constexpr Rgb SheetGrey{232, 232, 232};
constexpr Rgb Dark{34, 38, 46};

// A picture enlarged `zoom` times on a square of `backdrop`; returns the width used.
int drawTile(Image& sheet, int left, int top, const Image& picture, int zoom, Rgb backdrop) {
    constexpr int Border = 4;
    const int side = picture.width * zoom + 2 * Border;
    fillRect(sheet, left, top, side, side, backdrop);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (!picture.transparent(x, y))
                fillRect(sheet, left + Border + x * zoom, top + Border + y * zoom, zoom, zoom, picture.at(x, y));
    return side;
}

// Enlarged so that a picture is at most 64 pixels: 4x for 16, 3x for 20, 2x for 24 to 32, and
// not at all from 36 px on.
int zoomFor(int size) { return std::max(1, 64 / size); }

// The picture at 1x on white and dark, then enlarged on white and dark (an opaque picture is
// shown enlarged on dark only, a picture of 36 px or more not enlarged); returns the height used.
int drawCell(Image& sheet, int left, int top, std::string_view caption, const Image& picture, bool opaque) {
    drawText(sheet, left, top, caption);
    top += LineHeight + 4;
    const int zoom = opaque ? 4 : zoomFor(picture.width);
    int x = left, height = 0;
    for (const bool enlarged : {false, true})
        for (Rgb backdrop : {White, Dark}) {
            if (enlarged && (zoom == 1 || (backdrop == White && opaque))) continue;
            height = drawTile(sheet, x, top, picture, enlarged ? zoom : 1, backdrop);
            x += height + 4;
        }
    return LineHeight + 4 + height;
}

constexpr int Margin = 16, CellWidth = 252, Columns = 4;

int drawSet(Image& sheet, int top, std::string_view title, const std::vector<Image>& set, bool opaque) {
    drawText(sheet, Margin, top, title);
    top += LineHeight + 12;
    int rowHeight = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const int column = static_cast<int>(i) % Columns;
        const std::string caption = std::to_string(i) + " " + std::string(catalogue::Emoticons[i].caption);
        rowHeight = drawCell(sheet, Margin + column * CellWidth, top, caption, set[i], opaque) + 14;
        if (column == Columns - 1 || i + 1 == set.size()) top += rowHeight;
    }
    return top + 8;
}

// An icon image at 1x on white and on dark, its soft edge blended into each.
void drawSoftIcon(Image& sheet, int left, int top, const SoftIcon& icon) {
    constexpr int Border = 4;
    const int side = icon.size + 2 * Border;
    for (Rgb backdrop : {White, Dark}) {
        fillRect(sheet, left, top, side, side, backdrop);
        for (int y = 0; y < icon.size; ++y)
            for (int x = 0; x < icon.size; ++x) {
                const int at = y * icon.size + x;
                sheet.at(left + Border + x, top + Border + y) =
                    mix(backdrop, icon.image.pixels[at], icon.image.alpha[at] / 255.0);
            }
        left += side + 4;
    }
}

}  // namespace

Image contactSheet(const std::vector<SmallSet>& small, const std::vector<Image>& large,
                   const std::vector<SixteenColourIcon>& sixteenColourIcons, const std::vector<SoftIcon>& softIcons) {
    Image sheet(Margin * 2 + Columns * CellWidth - 20, 20000, SheetGrey);
    int top = Margin;
    drawText(sheet, Margin, top, "Grinlet pictures (1x and enlarged, on white and on dark)");
    top += LineHeight + 14;
    for (const SmallSet& set : small) top = drawSet(sheet, top, set.title(), set.pictures, false);
    top = drawSet(sheet, top, "Large set, 32 x 32: ImgListEmoji.png", large, true);
    drawText(sheet, Margin, top, "Icon, 16 colours: Grinlet.ico");
    top += LineHeight + 12;
    int rowHeight = 0;
    for (std::size_t i = 0; i < sixteenColourIcons.size(); ++i)
        rowHeight = std::max(rowHeight, drawCell(sheet, Margin + static_cast<int>(i) * 2 * CellWidth, top,
                                                 "Icon " + std::to_string(sixteenColourIcons[i].size),
                                                 sixteenColourIcons[i].image, false));
    top += rowHeight + 14;
    drawText(sheet, Margin, top, "Icon, 32-bit colour with alpha: Grinlet.ico");
    top += LineHeight + 12;
    // Left to right, smallest first, in as many rows as the sheet's width needs.
    int left = Margin;
    rowHeight = 0;
    for (auto icon = softIcons.rbegin(); icon != softIcons.rend(); ++icon) {
        const std::string caption = "Icon " + std::to_string(icon->size);
        const int width = std::max(2 * (icon->size + 12), static_cast<int>(caption.size()) * 6 * TextZoom);
        if (left + width > sheet.width - Margin) top += rowHeight + 14, left = Margin, rowHeight = 0;
        drawText(sheet, left, top, caption);
        drawSoftIcon(sheet, left, top + LineHeight + 4, *icon);
        left += width + 16;
        rowHeight = std::max(rowHeight, LineHeight + 4 + icon->size + 8);
    }
    top += rowHeight + 14;
    Image cropped(sheet.width, top + Margin, SheetGrey);
    std::copy_n(sheet.pixels.begin(), cropped.pixels.size(), cropped.pixels.begin());
    return cropped;
}

}  // namespace picturegen
