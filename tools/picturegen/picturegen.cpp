// picturegen: paints Grinlet's emoticon pictures and its icon from simple shapes and writes them
// as the files the program is built from, plus a contact sheet for people to look at.
//   Usage: picturegen <output-dir>
//   Writes, below <output-dir>: resources/ImgList.bmp and ImgListMask.bmp (the small set at 16 px),
//          ImgListN.png (the small set at each larger size N of resources/PictureSizes.cmake, one strip each),
//          ImgListEmoji.png (the large set), Grinlet.ico, and docs/contact-sheet.png.
// Everything is computed from the drawings (Drawings.h) and their shapes (no clock, no randomness, no locale), so running it
// again writes exactly the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "Bmp.h"
#include "Catalogue.h"
#include "Colours.h"
#include "ContactSheet.h"
#include "Ico.h"
#include "Icon.h"
#include "Image.h"
#include "Pictures.h"
#include "Png.h"

namespace {

using namespace picturegen;

Image strip(const std::vector<Image>& pictures) {
    const int size = pictures[0].width;
    Image out(size * static_cast<int>(pictures.size()), size, Black);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int to = y * out.width + static_cast<int>(i) * size + x;
                out.pixels[to] = pictures[i].at(x, y);
                out.clear[to] = pictures[i].transparent(x, y);
            }
    return out;
}

bool write(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picturegen <output-dir>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    if (DrawnEntries() < catalogue::Count) {
        const std::size_t entry = DrawnEntries();
        std::fprintf(stderr,
                     "picturegen: catalogue entry %zu, \"%.*s\" (catalogue/Catalogue.cpp), has no drawing: declare its "
                     "function in tools/picturegen/Drawings.h, draw it in tools/picturegen/Faces.cpp or Objects.cpp, "
                     "and put it at position %zu of the table in tools/picturegen/Pictures.cpp\n",
                     entry + 1, static_cast<int>(catalogue::Emoticons[entry].caption.size()),
                     catalogue::Emoticons[entry].caption.data(), entry + 1);
        return 1;
    }
    std::vector<SmallSet> small;
    for (int size : SmallSizes) {
        SmallSet set{size, {}};
        for (int i = 0; i < static_cast<int>(catalogue::Count); ++i) set.pictures.push_back(paintSmall(i, size));
        small.push_back(std::move(set));
    }
    std::vector<Image> large;
    for (int i = 0; i < static_cast<int>(catalogue::Count); ++i) large.push_back(paintLarge(i));
    std::vector<IconImage> iconImages;
    std::vector<SixteenColourIcon> sixteenColourIcons;
    std::vector<SoftIcon> softIcons;
    for (int size : iconSizes()) {
        if (inSixteenColours(size)) {
            sixteenColourIcons.push_back({size, paintSixteenColourIcon(size)});
            iconImages.push_back(sixteenColourIconImage(sixteenColourIcons.back().image));
            continue;
        }
        softIcons.push_back({size, paintSoftIcon(size)});
        iconImages.push_back(pngIconImage(softIcons.back().image));
    }

    bool ok = true;
    for (const SmallSet& set : small) {
        const Image colours = strip(set.pictures);
        if (set.size == 16) {
            ok = ok && write(out / "resources" / set.colourFile(), bmp24(colours)) &&
                 write(out / "resources" / "ImgListMask.bmp", bmpMask(colours));
            continue;
        }
        // The larger sizes fit a palette of their own colours, with one entry for the transparent pixels.
        const std::optional<Bytes> file = palettePngFile(colours);
        if (!file) {
            std::fprintf(stderr, "picturegen: the %d px pictures use more than 255 colours\n", set.size);
            return 1;
        }
        ok = ok && write(out / "resources" / set.colourFile(), *file);
    }
    // The large set has too many colours for a palette: 24-bit truecolour, opaque.
    ok = ok && write(out / "resources" / "ImgListEmoji.png", pngFile(strip(large))) &&
         write(out / "resources" / "Grinlet.ico", icoFile(iconImages)) &&
         write(out / "docs" / "contact-sheet.png", pngFile(contactSheet(small, large, sixteenColourIcons, softIcons)));
    if (!ok) std::fprintf(stderr, "picturegen: cannot write below %s\n", out.string().c_str());
    return ok ? 0 : 1;
}
