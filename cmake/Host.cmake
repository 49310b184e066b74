# Host build: modules free of user-interface code, tested natively with sanitizers.
set(GRINLET_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
if(GRINLET_TESTS)
  add_compile_options(${GRINLET_SANITIZE})
  add_link_options(${GRINLET_SANITIZE})
endif()

add_subdirectory(catalogue)
add_subdirectory(settings)
add_subdirectory(tools)
