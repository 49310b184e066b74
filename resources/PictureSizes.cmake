# The sizes the small pictures are drawn and stored at, one for each scaling step Windows offers from 100 to 500 %
# (100, 125, 150, 175, 200, 225, 250, 300, 350, 400, 450 and 500 %), smallest first: the one list of them. The
# picture generator draws these sizes (and the icon at these, at twice these for the large icon, and at 256), the
# program's resource script (Grinlet.rc.in) and the benchmark's are written from it when the build is configured,
# and the host test host.picture_size holds the program's table of them (ResourceIds.h) against it.
# The 16 px pictures are two bitmaps, ImgList.bmp and ImgListMask.bmp; every other size N is one PNG strip,
# ImgListN.png, the RCDATA resource IMGLISTN_PNG.
set(GRINLET_SMALL_PICTURE_SIZES 16 20 24 28 32 36 40 48 56 64 72 80)

# The sizes stored as PNG strips: all but the 16 px one.
set(GRINLET_PNG_STRIP_SIZES ${GRINLET_SMALL_PICTURE_SIZES})
list(REMOVE_ITEM GRINLET_PNG_STRIP_SIZES 16)

# Writes the program's resource script, ${CMAKE_BINARY_DIR}/resources/Grinlet.rc, from resources/Grinlet.rc.in; sets
# GRINLET_RESOURCE_SCRIPT to its path. The file names in it are found through the resources folder, which the
# script's compile must have among its include folders.
function(grinlet_write_resource_script)
  set(lines)
  foreach(size IN LISTS GRINLET_PNG_STRIP_SIZES)
    list(APPEND lines "IMGLIST${size}_PNG RCDATA \"ImgList${size}.png\"")
  endforeach()
  list(JOIN lines "\n" GRINLET_PNG_STRIP_RESOURCES)
  set(script ${CMAKE_BINARY_DIR}/resources/Grinlet.rc)
  configure_file(${CMAKE_SOURCE_DIR}/resources/Grinlet.rc.in ${script} @ONLY)
  set(GRINLET_RESOURCE_SCRIPT ${script} PARENT_SCOPE)
endfunction()
