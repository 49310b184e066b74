// The emoticon drawings, one function for each catalogue entry, in catalogue order; each is also put in the table
// of Pictures.cpp at its entry's position. Each adds its layers to a scene;
// what the scene is painted for (16 px with hand-placed details, a resized crisp picture, the large
// smooth set, or the icon) is in the scene's flags.
#pragma once

#include "Scene.h"

namespace picturegen {

// The faces (Faces.cpp).
void smile(Scene& s);
void smileD(Scene& s);
void smileO(Scene& s);
void smileP(Scene& s);
void wink(Scene& s);
void sad(Scene& s);
void crocked(Scene& s);
void disgust(Scene& s);
void vampire(Scene& s);

// The hands, hearts and things (Objects.cpp).
void thumbUp(Scene& s);
void thumbDown(Scene& s);
void love(Scene& s);
void unLove(Scene& s);
void lips(Scene& s);
void gift(Scene& s);
void rose(Scene& s);
void email(Scene& s);
void messenger(Scene& s);
void female(Scene& s);
void male(Scene& s);
void photo(Scene& s);
void beer(Scene& s);
void coctail(Scene& s);

}  // namespace picturegen
