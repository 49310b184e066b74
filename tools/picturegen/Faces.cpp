// The faces: smiles, wink, sad, crocked, disgust and vampire. At 16 px each face's features are
// pixels placed by hand; at every other size they are drawn from shapes.
#include <cmath>
#include <numbers>
#include <vector>

#include "Drawings.h"

namespace picturegen {

namespace {

// The round face that every face emoticon is drawn on.
void face(Scene& s) {
    // The shading at 16 px is two flat tones split by a circle set up and left of the disc's
    // centre. The point (7, 7) is 10.7 from (14.6, 14.6) and gets FaceYellow; (25, 25) is 14.7
    // away and falls into the FaceShade crescent.
    if (s.small) {
        s.outlined(disc({16, 16}, 15.8),
                   [](Pt p) { return length(p - Pt{14.6, 14.6}) < 14.2 ? FaceYellow : FaceShade; });
        return;
    }
    // A resized face is a shade smaller, so that its top and bottom rows are not two-pixel bumps.
    const double radius = s.resized ? 15 : 15.3;
    // paintSixteenColourIcon sets plain and then snaps each pixel to its nearest Vga colour, where
    // a gradient could break up into bands.
    if (s.plain)
        s.outlined(disc({16, 16}, radius), FaceYellow);
    else
        s.outlined(disc({16, 16}, radius), s.lit(FaceLight, FaceYellow, FaceShade, {11, 9}, 22));
}

// Shared by smile and smileP; the other faces place their own eyes. The two ellipses mirror each
// other about x = 16, the middle of the 32-unit scene, and go in as one layer.
void eyes(Scene& s) {
    s.fill(unite(ellipse({11.5, 12}, 2.1, 3.3), ellipse({20.5, 12}, 2.1, 3.3)), Ink);
}

// Angles run with y pointing down, so 30 to 150 degrees is the lower part of the circle: the
// stroke's middle line starts near (24.2, 19.8) and reaches its lowest point at y = 15 + 9.5 =
// 24.5.
void smileMouth(Scene& s) { s.fill(arc({16, 15}, 9.5, 30, 150, 2.4), Ink); }

// The mouth is the part of a disc under y = 17, reaching down to 27.5. Teeth and tongue are later
// layers and so lie on top of it; insetting the mouth by 1.4 before clipping them keeps them off
// its outline.
void grinMouth(Scene& s) {
    const Shape mouth = intersect(disc({16, 17}, 10.5), below(17));
    s.outlined(mouth, MouthDark);
    s.fill(intersect(inset(mouth, 1.4), above(20.5)), White);
    // The tongue is the top of a disc centred below the mouth: it starts at y = 30 - 5.5 = 24.5,
    // and the inset mouth cuts off the rest.
    s.fill(intersect(inset(mouth, 1.4), disc({16, 30}, 5.5)), TongueRed);
}

}  // namespace

// The face has to be added first, because the rasterisers let the last added layer that covers a
// point win. The other faces follow the same order.
void smile(Scene& s) {
    face(s);
    if (s.small) {
        // The rows start at pixel row 4, one character to a pixel. A pixel is two scene units
        // here, so the eyes in rows 4 to 6 span y = 8 to 14, close to where eyes() puts them.
        sprite(s, 4, {".....##..##.....",
                      ".....##..##.....",
                      ".....##..##.....",
                      "................",
                      "................",
                      "...#........#...",
                      "....#......#....",
                      ".....######....."});
        return;
    }
    eyes(s);
    smileMouth(s);
}

// The icon is painted from this drawing too, so a change here also changes paintSixteenColourIcon
// and paintSoftIcon.
void smileD(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 3, {".....##..##.....",
                      ".....##..##.....",
                      ".....##..##.....",
                      "................",
                      "................",
                      "...##########...",
                      "...#wwwwwwww#...",
                      "....#RRRRRR#....",
                      ".....#rrrr#.....",
                      "......####......"});
        return;
    }
    // These eyes sit two units higher than those of eyes(), ending at y = 13.2, to leave room
    // above the mouth, which begins at 17.
    s.fill(unite(ellipse({11, 10}, 2, 3.2), ellipse({21, 10}, 2, 3.2)), Ink);
    grinMouth(s);
}

void smileO(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 2, {"....###..###....",
                      "................",
                      ".....##..##.....",
                      ".....##..##.....",
                      ".....##..##.....",
                      "................",
                      "................",
                      "......####......",
                      ".....#RRRR#.....",
                      ".....#RRRR#.....",
                      "......####......"});
        return;
    }
    // 205 to 335 degrees is the upper part of each circle, which makes raised brows peaking at y =
    // 5.1, clear of the eyes, whose tops are at 9.7.
    s.fill(unite(arc({11.5, 8.5}, 3.4, 205, 335, 1.7), arc({20.5, 8.5}, 3.4, 205, 335, 1.7)), Ink);
    s.fill(unite(ellipse({11.5, 13}, 2.3, 3.3), ellipse({20.5, 13}, 2.3, 3.3)), Ink);
    s.outlined(ellipse({16, 23}, 3.8, 4.6), MouthDark);
}

void smileP(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 4, {".....##..##.....",
                      ".....##..##.....",
                      ".....##..##.....",
                      "................",
                      "................",
                      "...#........#...",
                      "....########....",
                      "......#rrr#.....",
                      "......#rrr#.....",
                      ".......###......"});
        return;
    }
    eyes(s);
    // Disc and box are both 8 units wide and share the disc's centre height, so their union has
    // straight sides and a round end at y = 28.5. United first, they get one outline with no seam.
    s.outlined(unite(disc({17.5, 24.5}, 4), box(13.5, 19, 21.5, 24.5)), TongueRed);
    s.fill(line({17.5, 21.5}, {17.5, 25}, 1.2), DarkRed);
    // Drawn after the tongue, so that the mouth runs unbroken across it. Its lowest point is y = 8
    // + 13 = 21, which also hides the upper end of the tongue's crease.
    s.fill(arc({16, 8}, 13, 50, 130, 2.4), Ink);
}

void wink(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 4, {".....##.........",
                      ".....##...##....",
                      ".....##..#..#...",
                      "................",
                      "................",
                      "...#........#...",
                      "....#......#....",
                      ".....######....."});
        return;
    }
    s.fill(ellipse({11.5, 12}, 2.1, 3.3), Ink);
    // The closed eye is an upward arch with its top at y = 14.5 - 3.3 = 11.2.
    s.fill(arc({20.5, 14.5}, 3.3, 200, 340, 2.2), Ink);
    smileMouth(s);
}

void sad(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 3, {"...##......##...",
                      ".....##..##.....",
                      ".....##..##.....",
                      ".....##..##.....",
                      "................",
                      "................",
                      "................",
                      ".....######.....",
                      "....#......#....",
                      "...#........#..."});
        return;
    }
    // The inner ends are the higher ones, y = 7 against 8.5, which gives the worried slant;
    // vampire slants its brows the other way.
    s.fill(unite(line({7.5, 8.5}, {12.5, 7}, 1.8), line({24.5, 8.5}, {19.5, 7}, 1.8)), Ink);
    s.fill(unite(ellipse({11.5, 13}, 2.1, 3.1), ellipse({20.5, 13}, 2.1, 3.1)), Ink);
    // The circle's centre lies below the mouth, so this upper arc curves down at the corners: the
    // middle is at y = 21.5, the ends near 25.1.
    s.fill(arc({16, 30}, 8.5, 215, 325, 2.4), Ink);
}

void crocked(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 3, {"..........##....",
                      ".....##.........",
                      ".....##..##.....",
                      ".....##..##.....",
                      ".........##.....",
                      "................",
                      "................",
                      "....##...##.....",
                      "...#..#.#..#....",
                      ".......#....#..."});
        return;
    }
    s.fill(line({18.5, 6.5}, {23.5, 5.5}, 1.8), Ink);
    s.fill(unite(ellipse({11.5, 12}, 2.1, 3.1), ellipse({20.5, 12.5}, 2.1, 3.1)), Ink);
    std::vector<Pt> wave;
    // The sine runs through one and a half periods, from 0 to 3 pi, so the mouth starts and ends
    // at y = 22. It dips to 23.8 at x = 11, rises to 20.2 at 16 and dips again at 21. A step of
    // 0.25 is exact in binary, so x lands on 23.5 and the last of the 61 points is included.
    for (double x = 8.5; x <= 23.5; x += 0.25)
        wave.push_back({x, 22 + 1.8 * std::sin((x - 8.5) / 15 * 3 * std::numbers::pi)});
    s.fill(polyline(wave, 2.2), Ink);
}

void disgust(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 4, {"....###..###....",
                      ".....##..##.....",
                      ".....##..##.....",
                      "................",
                      "................",
                      "................",
                      "....########...."});
        return;
    }
    s.fill(unite(line({8.5, 10}, {14, 10}, 1.8), line({18, 10}, {23.5, 10}, 1.8)), Ink);
    // The eyes would reach up to y = 8.9; cutting them at 10, the height of the lids, makes them
    // look half shut.
    s.fill(intersect(unite(ellipse({11.5, 12}, 2.1, 3.1), ellipse({20.5, 12}, 2.1, 3.1)), below(10)), Ink);
    s.fill(line({10.5, 22}, {21.5, 22}, 2.4), Ink);
}

void vampire(Scene& s) {
    face(s);
    if (s.small) {
        sprite(s, 3, {"...##......##...",
                      ".....#....#.....",
                      ".....##..##.....",
                      ".....##..##.....",
                      "................",
                      "................",
                      "................",
                      "...##########...",
                      "....#w#..#w#....",
                      ".....#....#....."});
        return;
    }
    s.fill(unite(line({7.5, 7}, {13.5, 10}, 2.2), line({24.5, 7}, {18.5, 10}, 2.2)), Ink);
    s.fill(unite(ellipse({11.5, 13.5}, 2.1, 2.8), ellipse({20.5, 13.5}, 2.1, 2.8)), Ink);
    // Each fang is a triangle 5.2 wide and 7 high, in which a circle of radius 1.8 just fits. The
    // rim of 1.1 therefore leaves some white in the middle; a much thicker one would fill the fang
    // with Ink.
    for (double x : {12.0, 20.0})
        s.outlined(polygon({{x - 2.6, 20}, {x + 2.6, 20}, {x, 27}}), White, Ink, 1.1);
    // The mouth comes last to cover the flat tops of the fangs at y = 20, so that they seem to
    // hang from it.
    s.fill(line({8.5, 20.5}, {23.5, 20.5}, 2.2), Ink);
}

}  // namespace picturegen
