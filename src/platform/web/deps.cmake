# The browser build's libraries: built from Debian's source packages by scripts/web/deps.sh into
# BOLUBO_WEB_PREFIX (outside the repository); the header-only ones are Debian's installed headers,
# linked one folder each so that nothing else of the host's /usr/include is seen.
set(BOLUBO_WEB_PREFIX "" CACHE PATH "Install prefix of the browser build's libraries (scripts/web/deps.sh prints it)")
if(NOT EXISTS "${BOLUBO_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "BOLUBO_WEB_PREFIX (${BOLUBO_WEB_PREFIX}) holds no libraries: run scripts/web/deps.sh")
endif()

set(bolubo_host_include ${PROJECT_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${bolubo_host_include})
foreach(folder nlohmann toml++ CLI spdlog fmt)
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: install the packages of scripts/packages.txt")
  endif()
  file(CREATE_LINK /usr/include/${folder} ${bolubo_host_include}/${folder} SYMBOLIC)
endforeach()

function(bolubo_web_header_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${bolubo_host_include})
endfunction()
bolubo_web_header_library(nlohmann_json::nlohmann_json)
bolubo_web_header_library(CLI11::CLI11)
bolubo_web_header_library(tomlplusplus::tomlplusplus)
bolubo_web_header_library(spdlog::spdlog)
# Every target sees the header-only libraries and the C++20 pieces emscripten's library lacks
# (coroutines in std, floating-point to_chars and from_chars) and a Linux call of the file code.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/src/platform/web/compat ${bolubo_host_include})
add_library(bolubo_web_compat STATIC ${PROJECT_SOURCE_DIR}/src/platform/web/compat/charconv.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/web/compat/linux_calls.cpp)
add_compile_options(-include ${PROJECT_SOURCE_DIR}/src/platform/web/compat/linux_calls.h)
link_libraries(bolubo_web_compat)
# spdlog without its compiled part, over fmt without its compiled part.
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)

function(bolubo_web_static_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${BOLUBO_WEB_PREFIX}/lib/${file})
  target_include_directories(${target} SYSTEM INTERFACE ${BOLUBO_WEB_PREFIX}/include ${ARGN})
endfunction()
bolubo_web_static_library(box2d::box2d libbox2d.a)
bolubo_web_static_library(bolubo_web_sdl2 libSDL2.a ${BOLUBO_WEB_PREFIX}/include/SDL2)
bolubo_web_static_library(bolubo_web_freetype libfreetype.a)
bolubo_web_static_library(bolubo_web_sdl2_ttf libSDL2_ttf.a ${BOLUBO_WEB_PREFIX}/include/SDL2)
bolubo_web_static_library(bolubo_web_sdl2_mixer libSDL2_mixer.a ${BOLUBO_WEB_PREFIX}/include/SDL2)
bolubo_web_static_library(bolubo_web_sdl2_image libSDL2_image.a ${BOLUBO_WEB_PREFIX}/include/SDL2)
target_link_libraries(bolubo_web_sdl2_ttf INTERFACE bolubo_web_freetype bolubo_web_sdl2)
target_link_libraries(bolubo_web_sdl2_mixer INTERFACE bolubo_web_sdl2)
target_link_libraries(bolubo_web_sdl2_image INTERFACE bolubo_web_sdl2)

# The game throws and catches (save file, settings). WebAssembly's own exceptions: with
# emscripten's JavaScript ones every call that may throw goes out through a JavaScript wrapper,
# which made the game's logic three times slower than the desktop's.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Coroutines hand over to one another with tail calls (every current browser has them).
add_compile_options(-mtail-call)
# The compiler warns that it finds them under std::experimental: that is the point of compat/.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
add_link_options(-mtail-call)
