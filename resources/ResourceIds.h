// Names of the program's resources, shared by the resource script and the code that loads them.
#pragma once

#define IMGLIST_COLOUR_NAME L"IMGLIST_COLOUR"
#define IMGLIST_MASK_NAME L"IMGLIST_MASK"
#define IMGLISTEMOJI_COLOUR_NAME L"IMGLISTEMOJI_COLOUR"
