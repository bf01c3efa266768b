# Warnings and sanitizer flags for our own targets only; dependencies keep theirs.
function(zemra_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZEMRA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(ZEMRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZEMRA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# One static library per folder; sources are picked up by glob so that files
# added by different topics never collide in a shared list.
function(zemra_library name dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  # A program's entry point (game/main/main.cpp) is linked into the program only.
  list(FILTER _src EXCLUDE REGEX "/main/main\\.cpp$")
  if(NOT _src)
    # A folder whose first topic has not landed yet still yields a library.
    set(_src ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_src} "")
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  zemra_warnings(${name})
  # A fight must come out the same on every build: no fused multiply-adds.
  target_compile_options(${name} PRIVATE -ffp-contract=off)
endfunction()

if(ZEMRA_FUZZ)
  # Library code carries coverage so the fuzz targets are guided through it.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
