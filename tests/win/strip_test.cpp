// The small pictures at every drawn size as the image list draws them: each PNG strip among the program's
// resources, decoded and added to a real image list, draws exactly the decoded pixels, its transparent ones
// showing whatever lies behind; and a strip that is not what the program ships is refused with the reason.
#include "GrinletFixture.h"

#include "Catalogue.h"
#include "PalettePng.h"
#include "platform/ImageList.h"
#include "platform/StripBitmaps.h"
#include "resources/ResourceIds.h"

#include <commctrl.h>

#include <cstdint>
#include <cwchar>
#include <span>
#include <string>
#include <vector>

namespace {

// A 32-bit drawing surface of one colour, read back pixel by pixel.
class Canvas {
public:
    Canvas(int size, COLORREF background) : size_(size) {
        BITMAPINFO format = TopDownRgb32(size, size);
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &format, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
        const HBRUSH brush = CreateSolidBrush(background);
        const RECT all{0, 0, size, size};
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    COLORREF At(int x, int y) const {
        GdiFlush();
        const std::uint32_t pixel = bits_[y * size_ + x];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }

private:
    int size_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
    std::uint32_t* bits_ = nullptr;
};

// The pictures are read from this program's own resources: no window is needed.
using StripTest = GrinletFixture;

TEST_F(StripTest, EveryPngStripDrawsExactlyTheDecodedPixels) {
    int strips = 0;
    for (const SmallPictureResources& set : kSmallPictures) {
        if (!set.png) continue;
        ++strips;
        SCOPED_TRACE(testing::Message() << set.size << " px");
        const png::PaletteImage decoded = png::ReadPalettePng(ResourceBytes(GetModuleHandleW(nullptr), set.png, RT_RCDATA));
        const TImageList list(GetModuleHandleW(nullptr), true, [&](TDpi) { return TPictureStrip{set.size, nullptr, nullptr, set.png}; });
        ASSERT_EQ(list.Width(), set.size);
        ASSERT_EQ(list.Count(), static_cast<int>(catalogue::Count));
        for (int picture = 0; picture < list.Count(); ++picture) {
            // On two backgrounds, so that a transparent pixel cannot pass for one of the picture's own colours.
            for (const COLORREF background : {RGB(255, 255, 255), RGB(1, 2, 3)}) {
                const Canvas canvas(set.size, background);
                ASSERT_TRUE(ImageList_Draw(list.Handle(), picture, canvas.Dc(), 0, 0, ILD_TRANSPARENT));
                int wrong = 0;
                for (int y = 0; y < set.size; ++y)
                    for (int x = 0; x < set.size; ++x) {
                        const std::uint8_t index = decoded.At(picture * set.size + x, y);
                        const png::Rgb colour = decoded.palette[index];
                        const COLORREF expected = index == png::PaletteImage::kTransparentIndex
                                                      ? background
                                                      : RGB(colour.red, colour.green, colour.blue);
                        if (canvas.At(x, y) != expected) ++wrong;
                    }
                EXPECT_EQ(wrong, 0) << "picture " << picture << " on background " << std::hex << background;
            }
        }
    }
    EXPECT_EQ(strips, 11);
}

TEST_F(StripTest, TheSamePicturesAtAnotherDpiAreMadeOnceAndLeaveTheListAsItIs) {
    const auto smallPictures = [](TDpi dpi) {
        const SmallPictureResources& set = SmallPicturesFor(dpi.Value());
        return TPictureStrip{set.size, set.colour, set.mask, set.png};
    };
    TImageList list(GetModuleHandleW(nullptr), true, smallPictures, TDpi(96));
    const HIMAGELIST handle = list.Handle();
    EXPECT_EQ(&list.AtDpi(TDpi(96)), &list);
    EXPECT_EQ(&list.AtDpi(TDpi(100)), &list) << "a DPI that shows the same size needs no other list";

    const TImageList& at192 = list.AtDpi(TDpi(192));
    EXPECT_NE(&at192, &list);
    EXPECT_EQ(at192.Width(), 32);
    EXPECT_EQ(at192.Count(), static_cast<int>(catalogue::Count));
    EXPECT_EQ(&list.AtDpi(TDpi(192)), &at192) << "made again instead of kept";
    EXPECT_EQ(list.Width(), 16) << "the list itself changed size";
    EXPECT_EQ(list.Handle(), handle);
    int width = 0, height = 0;
    ImageList_GetIconSize(list.Handle(), &width, &height);
    EXPECT_EQ(width, 16);

    const TImageList& at144 = list.AtDpi(TDpi(144));
    EXPECT_EQ(at144.Width(), 24);
    EXPECT_EQ(at144.Count(), static_cast<int>(catalogue::Count));

    // Once the list itself shows that size, it is the one asked for.
    list.ChangeDpi(TDpi(144));
    EXPECT_EQ(&list.AtDpi(TDpi(144)), &list);
    EXPECT_EQ(list.Handle(), handle);
}

TEST_F(StripTest, AStripOfAnotherSizeThanNamedIsRefusedWithItsName) {
    // The 20 px strip named as 24 px pictures: the list must not show cut or stretched pictures.
    try {
        TImageList list(GetModuleHandleW(nullptr), true, [](TDpi) { return TPictureStrip{24, nullptr, nullptr, IMGLIST20_PNG_NAME}; });
        ADD_FAILURE() << "accepted";
    } catch (const EReadError& error) {
        EXPECT_NE(error.Message.find(L"IMGLIST20_PNG"), std::wstring::npos);
        EXPECT_NE(error.Message.find(L"24 px"), std::wstring::npos);
    }
}

TEST_F(StripTest, AStripOfTheOtherKindIsRefusedWithTheReason) {
    // A masked list takes palette strips with a transparent index, an opaque one truecolour strips: one of the other
    // kind would lose its transparency or need a mask that the list does not have.
    const struct {
        const wchar_t* resource;
        bool masked;
        const wchar_t* reason;  // a part of the message
    } cases[] = {
        {IMGLISTEMOJI_PNG_NAME, true, L"not of 8-bit palette colours"},
        {IMGLIST20_PNG_NAME, false, L"not of 8-bit truecolour"},
    };
    for (const auto& c : cases) {
        const std::string name(c.resource, c.resource + std::wcslen(c.resource));
        SCOPED_TRACE(name);
        try {
            LoadPngStrip(GetModuleHandleW(nullptr), c.resource, c.masked);
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& error) {
            const std::string message(error.Message.begin(), error.Message.end());
            EXPECT_NE(error.Message.find(c.resource), std::wstring::npos) << message;
            EXPECT_NE(error.Message.find(c.reason), std::wstring::npos) << message;
        }
    }
}

TEST_F(StripTest, ABrokenOrMissingStripIsRefusedNamingItAndTheReason) {
    const std::span<const std::uint8_t> strip = ResourceBytes(GetModuleHandleW(nullptr), IMGLIST20_PNG_NAME, RT_RCDATA);
    ASSERT_GT(strip.size(), 100u);
    const std::span<const std::uint8_t> manifest = ResourceBytes(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    const struct {
        const char* fault;
        std::span<const std::uint8_t> bytes;
        const wchar_t* reason;  // a part of the message
    } cases[] = {
        {"missing", {}, L"no such resource"},
        {"not a PNG image", manifest, L"signature"},
        {"cut short", strip.first(strip.size() / 2), L"runs past the end"},
        {"without its last byte", strip.first(strip.size() - 1), L"IEND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        try {
            PngStripFrom(c.bytes, L"IMGLIST99_PNG");
            ADD_FAILURE() << "accepted";
        } catch (const EReadError& error) {
            const std::string message(error.Message.begin(), error.Message.end());
            EXPECT_NE(error.Message.find(L"IMGLIST99_PNG"), std::wstring::npos) << message;
            EXPECT_NE(error.Message.find(c.reason), std::wstring::npos) << message;
        }
    }
}

}  // namespace
