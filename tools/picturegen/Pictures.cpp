// Which drawing each picture is, and how each set paints it.
#include "Pictures.h"

#include <iterator>
#include <stdexcept>

#include "Catalogue.h"
#include "Drawings.h"
#include "Raster.h"

namespace picturegen {

namespace {

using Painter = void (*)(Scene&);

// In catalogue order: picture n belongs to emoticon n. Its length is checked against the catalogue when picturegen
// runs (DrawnEntries), which names the entry that has no drawing.
constexpr Painter Pictures[] = {
    smile, smileD, smileO, smileP, wink,    sad,       crocked, disgust, thumbUp, thumbDown, love,   unLove,
    lips,  gift,   rose,   email,  messenger, female, male,    photo,   beer,    coctail,   vampire,
};
static_assert(std::size(Pictures) <= catalogue::Count,
              "more drawings in this table than entries in catalogue/Catalogue.cpp: each drawing belongs to one entry");

Painter painterOf(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(Pictures))
        throw std::out_of_range("picturegen: no drawing for picture " + std::to_string(index));
    return Pictures[index];
}

}  // namespace

std::size_t DrawnEntries() { return std::size(Pictures); }

Image paintSmall(int index, int size) {
    Scene s;
    s.small = size == 16;
    s.resized = !s.small;
    painterOf(index)(s);
    return paintCrisp(s, size);
}

Image paintLarge(int index) {
    Scene s;
    painterOf(index)(s);
    return paintSmooth(s);
}

}  // namespace picturegen
