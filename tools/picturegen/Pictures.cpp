// Which drawing each picture is, and how each set paints it.
#include "Pictures.h"

#include <array>

#include "Catalogue.h"
#include "Drawings.h"
#include "Raster.h"

namespace picturegen {

namespace {

using Painter = void (*)(Scene&);

// In catalogue order: picture n belongs to emoticon n.
constexpr std::array<Painter, catalogue::Count> Pictures = {
    smile, smileD, smileO, smileP, wink,    sad,       crocked, disgust, thumbUp, thumbDown, love,   unLove,
    lips,  gift,   rose,   email,  messenger, female, male,    photo,   beer,    coctail,   vampire,
};

}  // namespace

Image paintSmall(int index, int size) {
    Scene s;
    s.small = size == 16;
    s.resized = !s.small;
    Pictures[index](s);
    return paintCrisp(s, size);
}

Image paintLarge(int index) {
    Scene s;
    Pictures[index](s);
    return paintSmooth(s);
}

}  // namespace picturegen
