// Which size of the small pictures each DPI shows: the size drawn for every scaling step Windows offers, and at a
// custom scaling between two steps the largest drawn size that does not overflow the row made for it; the program's
// table of sizes against the one list of them (resources/PictureSizes.cmake, passed on by the build); and the
// resource script written from that list naming every size with the names the program loads.
#include "../../resources/ResourceIds.h"

#include <gtest/gtest.h>

#include <cwchar>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(PictureSize, EachScalingStepShowsItsOwnDrawnSize) {
    const struct {
        int percent, dpi, size;
    } steps[] = {{100, 96, 16},  {125, 120, 20}, {150, 144, 24}, {175, 168, 28}, {200, 192, 32}, {225, 216, 36},
                 {250, 240, 40}, {300, 288, 48}, {350, 336, 56}, {400, 384, 64}, {450, 432, 72}, {500, 480, 80}};
    ASSERT_EQ(std::size(steps), kSmallPictureSizes.size()) << "a drawn size without its step, or a step without its size";
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(testing::Message() << steps[i].percent << " %");
        EXPECT_EQ(SmallPicturesFor(steps[i].dpi).size, steps[i].size);
        EXPECT_EQ(kSmallPictureSizes[i], steps[i].size);
    }
}

TEST(PictureSize, BetweenStepsTheLargestDrawnSizeNotAboveTheScaledOne) {
    const struct {
        int dpi, size;
    } cases[] = {
        // Halfway between two steps: the smaller size of the two.
        {108, 16}, {130, 20}, {156, 24}, {180, 28}, {204, 32}, {228, 36}, {264, 40}, {312, 48}, {360, 56},
        {408, 64}, {456, 72},
        // Just short of a step: the scaled size is rounded to the nearest pixel first, as every design size is.
        {113, 16},  // 18.8 px: 20 would overflow
        {117, 20},  // 19.5 px, rounded to 20
        {140, 20},  // 23.3 px
        {141, 24},  // 23.5 px
        {284, 40},  // 47.3 px: not 48, the nearest but too large
        {285, 48},  // 47.5 px
        {479, 80},
        // Below 100 % the smallest, above 500 % the largest drawn size.
        {1, 16}, {72, 16}, {95, 16}, {600, 80}, {960, 80},
    };
    for (const auto& c : cases) EXPECT_EQ(SmallPicturesFor(c.dpi).size, c.size) << c.dpi << " DPI";
}

TEST(PictureSize, EverySizeNamesTheResourcesThatHoldIt) {
    for (const SmallPictureResources& set : kSmallPictures) {
        SCOPED_TRACE(set.size);
        // The 16 px pictures are bitmaps with a mask, every other size one PNG strip.
        EXPECT_EQ(set.colour != nullptr, set.size == 16);
        EXPECT_EQ(set.mask != nullptr, set.size == 16);
        EXPECT_EQ(set.png != nullptr, set.size != 16);
        if (set.png) {
            EXPECT_EQ(std::wstring(set.png), L"IMGLIST" + std::to_wstring(set.size) + L"_PNG");
        }
    }
}

TEST(PictureSize, TheProgramsTableHoldsTheSizesOfTheOneList) {
    const int listed[] = {GRINLET_SMALL_PICTURE_SIZES};
    EXPECT_EQ(std::vector<int>(kSmallPictureSizes.begin(), kSmallPictureSizes.end()),
              std::vector<int>(std::begin(listed), std::end(listed)))
        << "ResourceIds.h and resources/PictureSizes.cmake list other sizes";
}

// NAME TYPE "file" lines of the resource script the build wrote: the type and the file of each name.
std::map<std::string, std::pair<std::string, std::string>> ScriptedResources() {
    std::ifstream script(GRINLET_RESOURCE_SCRIPT);
    EXPECT_TRUE(script) << "no resource script at " << GRINLET_RESOURCE_SCRIPT;
    std::map<std::string, std::pair<std::string, std::string>> resources;
    for (std::string line; std::getline(script, line);) {
        std::istringstream words(line);
        std::string name, type, file;
        if (words >> name >> type >> std::quoted(file)) resources[name] = {type, file};
    }
    return resources;
}

std::string Narrow(const wchar_t* wide) { return std::string(wide, wide + std::wcslen(wide)); }

TEST(PictureSize, TheResourceScriptHoldsEverySizeUnderTheNameTheProgramLoads) {
    const auto resources = ScriptedResources();
    const auto expectResource = [&](const wchar_t* name, const std::string& type, const std::string& file) {
        ASSERT_TRUE(resources.count(Narrow(name))) << Narrow(name) << " is not in the script";
        EXPECT_EQ(resources.at(Narrow(name)), std::make_pair(type, file)) << Narrow(name);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(GRINLET_SOURCE_DIR) / "resources" / file)) << file;
    };
    for (const SmallPictureResources& set : kSmallPictures) {
        SCOPED_TRACE(set.size);
        if (set.png) expectResource(set.png, "RCDATA", "ImgList" + std::to_string(set.size) + ".png");
        if (set.colour) expectResource(set.colour, "BITMAP", "ImgList.bmp");
        if (set.mask) expectResource(set.mask, "BITMAP", "ImgListMask.bmp");
    }
    expectResource(IMGLISTEMOJI_PNG_NAME, "RCDATA", "ImgListEmoji.png");
    // And no strip that the program has no size for.
    std::size_t strips = 0;
    for (const auto& [name, resource] : resources) strips += resource.first == "RCDATA" && name.starts_with("IMGLIST");
    EXPECT_EQ(strips, kSmallPictureSizes.size() - 1 + 1) << "a strip for each size but 16 px, and the large set";
}

}  // namespace
