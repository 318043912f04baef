# The window backend: SDL2 video and input, SDL_mixer audio, SDL_ttf text, SDL_image PNG,
# cairo art and a synthesiser. Its libraries stay private: the game sees only window_backend.h.
pkg_check_modules(BOLUBO_SDL_DEPS REQUIRED IMPORTED_TARGET GLOBAL sdl2 SDL2_mixer SDL2_ttf SDL2_image cairo fontconfig)
find_package(Threads REQUIRED)

file(GLOB_RECURSE bolubo_sdl_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sdl/*.cpp)
add_library(bolubo_sdl STATIC ${bolubo_sdl_sources})
target_include_directories(bolubo_sdl PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bolubo_sdl PUBLIC bolubo_engine PRIVATE PkgConfig::BOLUBO_SDL_DEPS Threads::Threads)
target_compile_definitions(bolubo_sdl PRIVATE BOLUBO_VERSION_CODE=${BOLUBO_VERSION_CODE} BOLUBO_VERSION="${PROJECT_VERSION}")
