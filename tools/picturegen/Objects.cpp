// The emoticons that are not faces: thumbs, hearts, lips, gift, rose, mail, the Messenger buddies,
// female and male, camera, beer and cocktail.
#include <array>
#include <utility>
#include <vector>

#include "Drawings.h"

namespace picturegen {

namespace {

// One Messenger buddy: a head and shoulders.
void buddy(Scene& s, Pt head, double radius, Rgb colour) {
    // The same paint serves head and shoulders, so the light, centred up and left of the head's
    // centre, runs on from one to the other.
    const Paint paint = s.small ? flat(colour) : s.lit(mix(colour, White, 0.5), colour, mix(colour, Ink, 0.35),
                                                     head + Pt{-3, -3}, 4.4 * radius);
    // All measures scale with the head's radius. With a head at y = 12 and radius 5, the shoulders
    // are centred at 28 and would span 18 to 38; they are cut off at 31, inside the picture. The
    // head ends at 17, which leaves a gap of a fifth of the radius.
    s.outlined(intersect(ellipse(head + Pt{0, 3.2 * radius}, 1.8 * radius, 2 * radius), above(31)), paint);
    s.outlined(disc(head, radius), paint);
}

}  // namespace

void thumbUp(Scene& s) {
    const Paint hand = s.small ? flat(FaceYellow) : s.lit(FaceLight, FaceYellow, FaceShade, {12, 12}, 22);
    // The cuff goes first so that the fist, which starts at x = 8, covers its right end. The thumb
    // comes after the fist and overlaps its top edge, so its outline shows across the hand.
    s.outlined(box(3, 14.5, 10, 29.5, 1), BuddyBlue);
    s.outlined(box(8, 13, 27, 30, 4), hand);
    s.outlined(rotated(box(10, 2, 17, 18, 3.4), {13.5, 16}, 8), hand);
    if (s.small) {
        sprite(s, 8, {"..........####..",
                      "................",
                      "..........####..",
                      "................",
                      "..........####.."});
        return;
    }
    // Three lines, 4 units apart, part the fist into fingers.
    for (double y : {18.5, 22.5, 26.5}) s.fill(line({19, y}, {26, y}, 1.4), Ink);
}

void thumbDown(Scene& s) {
    // scenePoint mirrors y for a flipped scene, so the thumb's top at y = 2 appears at 30. The
    // paint is sampled at the mirrored point as well, so the light turns over with the hand.
    s.flipped = true;
    thumbUp(s);
}

void love(Scene& s) {
    s.outlined(heart({16, 29}, 29), s.small ? flat(Red) : s.lit(Pink, Red, DarkRed, {9, 8}, 26));
    if (s.small)
        sprite(s, 3, {"...ww...........", "..ww............"});
    else
        s.fill(rotated(ellipse({9.5, 10}, 3, 1.6), {9.5, 10}, -45), Pink);
}

void unLove(Scene& s) {
    const std::vector<Pt> crack{{16, 4}, {13.5, 10}, {18, 15}, {14, 20}, {16, 31}};
    // This polygon follows the crack and closes through corners at x = -4, left of the picture, so
    // the crack is the edge that divides the heart.
    std::vector<Pt> leftSide{{-4, -4}};
    leftSide.insert(leftSide.end(), crack.begin(), crack.end());
    leftSide.push_back({-4, 36});
    const Shape whole = heart({16, 29}, 29), left = polygon(leftSide);
    const Paint red = s.small ? flat(Red) : s.lit(Pink, Red, DarkRed, {9, 8}, 26);
    // The two halves come from intersecting with and cutting away the same polygon, so their
    // broken edges match. Each moves 1.6 outwards and then turns 8 degrees, in opposite
    // directions, about a point near the bottom, so the upper ends shift the most.
    s.outlined(rotated(moved(intersect(whole, left), {-1.6, 0}), {14, 29}, -8), red);
    s.outlined(rotated(moved(cut(whole, left), {1.6, 0}), {18, 29}, 8), red);
}

void lips(Scene& s) {
    // Two discs 16 units apart overlap in a lens from y = 8 to 25. The small disc reaches down to
    // 9.3 and so notches the top edge by 1.3 for the upper lip's dip.
    const Shape mouth = cut(intersect(disc({16, 8.5}, 16.5), disc({16, 24.5}, 16.5)), disc({16, 6.5}, 2.8));
    const Paint lower = s.small ? flat(Rgb{245, 80, 100}) : s.lit(Pink, Red, DarkRed, {16, 18}, 16);
    s.outlined(mouth, lower);
    const std::vector<Pt> parting{{2, 16.5}, {9, 15.5}, {16, 17.5}, {23, 15.5}, {30, 16.5}};
    // The upper lip's area is the parting line closed through two corners at y = 0, above the
    // mouth; the intersection with the mouth gives it its outer curve.
    std::vector<Pt> upper = parting;
    upper.push_back({30, 0});
    upper.push_back({2, 0});
    // The inset keeps this fill off the mouth's rim. At 16 px the rim is one pixel, which is 2
    // scene units.
    s.fill(intersect(inset(mouth, s.small ? 2 : EdgeWidth), polygon(upper)), s.small ? Red : DarkRed);
    if (s.small)
        sprite(s, 8, {"..##########...."});
    else
        s.fill(polyline(parting, 1.6), Ink);
}

void gift(Scene& s) {
    const Rgb boxBlue{60, 110, 220};
    // Back to front: the loops, the box, the lid, which sticks out 2 units on either side, the
    // ribbon across both, and last the knot, which is as wide as the ribbon and covers the place
    // where the loops meet.
    s.outlined(rotated(ellipse({10.5, 7}, 5.5, 3.2), {10.5, 7}, 25), Gold);
    s.outlined(rotated(ellipse({21.5, 7}, 5.5, 3.2), {21.5, 7}, -25), Gold);
    s.outlined(box(5, 15, 27, 30), boxBlue);
    s.outlined(box(3, 10, 29, 16), boxBlue);
    s.outlined(box(13, 10, 19, 30), Gold);
    s.outlined(disc({16, 9}, 3), Gold);
}

void rose(Scene& s) {
    // The stem starts at y = 16, inside the blossom, which reaches down to 18.5 and is added
    // later, so no gap can show between them.
    s.fill(polyline({{16, 16}, {15, 23}, {16.5, 31}}, s.small ? 2 : 2.2), Stem);
    s.outlined(rotated(ellipse({21.5, 24}, 5, 2.4), {21.5, 24}, -35), Leaf);
    s.outlined(rotated(ellipse({10, 21}, 5, 2.4), {10, 21}, 35), Leaf);
    s.outlined(unite(disc({16, 10}, 8.5), ellipse({16, 13.5}, 6.5, 5)),
               s.small ? flat(Red) : s.lit(Pink, Red, DarkRed, {12, 5}, 18));
    if (s.small) {
        sprite(s, 2, {".......##.......", "......#..#......", "......#.#.......", ".......#........"});
        return;
    }
    // Three strokes suggest petals: an upper half circle, a three-quarter turn inside it, and a
    // shallow arc along the lower part of the blossom.
    s.fill(arc({16, 10}, 5, 180, 360, 1.4), DarkRed);
    s.fill(arc({16.5, 10.5}, 2.6, 0, 270, 1.4), DarkRed);
    s.fill(arc({16, 9}, 7.5, 40, 140, 1.4), DarkRed);
}

void email(Scene& s) {
    s.outlined(box(2.5, 7, 29.5, 26, 1), Paper);
    s.fill(polygon({{3.5, 8}, {28.5, 8}, {16, 18.5}}), PaperShade);
    if (s.small) {
        sprite(s, 4, {".##############.",
                      ".#.#........#.#.",
                      ".#..#......#..#.",
                      ".#...#....#...#.",
                      ".#....####....#."});
        return;
    }
    s.fill(polyline({{3, 7.5}, {16, 18.5}, {29, 7.5}}, 1.5), Ink);
    // The lower folds stop at y = 16.5, about one unit under the flap's edge, which is at 15.5 for
    // x = 12.5.
    s.fill(unite(line({3.5, 25}, {12.5, 16.5}, 1.2), line({28.5, 25}, {19.5, 16.5}, 1.2)), Ink);
}

void messenger(Scene& s) {
    if (s.small) {
        sprite(s, 0, {"................",
                      ".........####...",
                      "........#BBBB#..",
                      "........#BBBB#..",
                      "...####.#BBBB#..",
                      "..#GGGG##BBBB#..",
                      "..#GGGG#.####...",
                      "..#GGGG#######..",
                      "..#GGGG#BBBBBB#.",
                      "...####BBBBBBBB#",
                      "..######BBBBBBB#",
                      ".#GGGGGG#BBBBBB#",
                      "#GGGGGGGG#BBBBB#",
                      "#GGGGGGGG#BBBBB#",
                      "#GGGGGGGG#BBBBB#",
                      ".##############."});
        return;
    }
    // The blue buddy goes first because the green one stands in front and overlaps it.
    buddy(s, {21, 7}, 4.25, BuddyBlue);
    buddy(s, {12, 12}, 5, BuddyGreen);
}

void female(Scene& s) {
    // The order gives the depth: hair behind, then the dress, then the face, which hides the
    // dress's tip at y = 12, and last the fringe across the forehead.
    s.outlined(unite(disc({16, 8}, 6.5), box(9.5, 8, 22.5, 18, 2)), Hair);
    s.outlined(polygon({{16, 12}, {26, 30}, {6, 30}}), Rgb{240, 80, 160});
    s.outlined(disc({16, 9}, 4.8), Skin);
    s.fill(intersect(disc({16, 8}, 6.5), above(7.5)), Hair);
}

void male(Scene& s) {
    s.outlined(box(7, 15, 25, 31, 3), Rgb{40, 100, 210});
    s.outlined(disc({16, 9}, 5.8), Skin);
    // The hair is cut from the same disc as the head, so both share one contour.
    s.outlined(intersect(disc({16, 9}, 5.8), above(7)), Rgb{90, 60, 30});
    s.outlined(polygon({{14.5, 15}, {17.5, 15}, {18.5, 25}, {16, 27.5}, {13.5, 25}}), Red, Ink, 1.2);
}

void photo(Scene& s) {
    const Rgb body{90, 96, 110}, silver{205, 210, 220};
    // The top housing is added before the body, which covers its lower edge from y = 9 on.
    s.outlined(box(9, 5, 19, 12, 1.5), body);
    s.outlined(box(2.5, 9, 29.5, 28, 2.5), body);
    s.outlined(box(22, 12, 27, 15.5), Rgb{255, 250, 200}, Ink, 1.1);
    if (s.small) {
        sprite(s, 5, {"......####......",
                      ".....#ssss#.....",
                      "....#s####s#....",
                      "....#s#wb#s#....",
                      "....#s#bb#s#....",
                      "....#s####s#....",
                      ".....#ssss#.....",
                      "......####......"});
        return;
    }
    s.outlined(disc({15, 18.5}, 7.5), silver);
    // The light's centre is up and left of the lens's centre, on the same side as the white glint.
    s.outlined(disc({15, 18.5}, 4.4), s.lit(Rgb{120, 170, 255}, Rgb{40, 70, 160}, Rgb{10, 20, 60}, {13, 16}, 7));
    s.fill(disc({13.3, 16.8}, 1.2), White);
}

void beer(Scene& s) {
    const Rgb amber{245, 170, 30}, glass{255, 236, 170};
    // The handle is a ring whose left part disappears behind the glass, which is added next and
    // reaches to x = 23.
    s.outlined(cut(disc({22, 19.5}, 6.5), disc({22, 19.5}, 3.2)), glass);
    s.outlined(box(5, 9, 23, 30, 2), s.small ? flat(amber) : s.lit(Rgb{255, 222, 110}, amber, Rgb{200, 110, 10},
                                                                  {9, 14}, 20));
    Shape foam = box(4, 8, 24, 12.5, 2);
    // Box and discs are united into one shape before outlining, so a single rim follows the bumps;
    // outlined one by one, they would show rims inside the foam. The first entry names the type
    // for the whole list, which bare braces could not.
    for (auto [x, y, r] : {std::array{8.0, 8.0, 3.6}, {13.5, 6.5, 4.0}, {19.5, 7.5, 3.6}})
        foam = unite(foam, disc({x, y}, r));
    s.outlined(foam, White);
    // A bubble is 2 units wide, about one pixel at 16 px, so the small picture goes without them.
    if (!s.small) {
        for (auto [x, y] : {std::pair{10.0, 19.0}, {15.0, 24.0}, {13.0, 16.5}, {9.0, 26.0}})
            s.fill(disc({x, y}, 1.0), Rgb{255, 235, 160});
        s.fill(box(18.5, 15, 20, 27, 0.7), Rgb{255, 215, 120});
    }
}

void coctail(Scene& s) {
    const Rgb liquid{240, 60, 130};
    // The stem's ends lie inside the foot and the glass, which are added later and cover them.
    // Likewise, the cherry covers the top of the stick.
    s.fill(line({16, 17}, {16, 27}, s.small ? 2 : 2.2), Ink);
    s.outlined(ellipse({16, 28}, 8, 2.5), Rgb{200, 225, 245});
    s.outlined(polygon({{2.5, 5}, {29.5, 5}, {16, 19}}), Rgb{215, 235, 250});
    s.fill(polygon({{6.2, 8.5}, {25.8, 8.5}, {16, 18.2}}), liquid);
    s.fill(line({24, 2}, {17, 12}, s.small ? 1.4 : 1.2), Ink);
    s.outlined(disc({24, 3.5}, 3.3), Red);
}

}  // namespace picturegen
