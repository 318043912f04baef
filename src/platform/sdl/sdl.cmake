# The window backend: SDL2 video, input and audio, SDL_ttf text, libpng screen captures,
# cairo art and a synthesiser. Its libraries stay private: the game sees only window_backend.h.
pkg_check_modules(BOLUBO_SDL_DEPS REQUIRED IMPORTED_TARGET GLOBAL sdl2 SDL2_ttf libpng cairo fontconfig)
find_package(Threads REQUIRED)

add_library(bolubo_sdl STATIC
  sdl/art/cairo_kit.cpp sdl/art/paint_effects.cpp sdl/art/paint_interface.cpp
  sdl/art/paint_player.cpp sdl/art/paint_poins.cpp sdl/art/paint_stage.cpp sdl/art/painter.cpp
  sdl/art/transform.cpp sdl/clip_bank.cpp sdl/controller_mappings.cpp sdl/desktop_services.cpp sdl/effect_voices.cpp
  sdl/font_finder.cpp sdl/frame_renderer.cpp sdl/input_collector.cpp sdl/mixer_audio.cpp
  sdl/png_file.cpp sdl/showcase_scene.cpp sdl/synth/effects.cpp sdl/synth/music.cpp
  sdl/synth/music_stream.cpp sdl/synth/synth.cpp sdl/synth/voices.cpp sdl/text_renderer.cpp
  sdl/texture_store.cpp sdl/transform_cache.cpp sdl/window_backend.cpp sdl/window_place.cpp)
target_include_directories(bolubo_sdl PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bolubo_sdl PUBLIC bolubo_engine PRIVATE PkgConfig::BOLUBO_SDL_DEPS Threads::Threads)
target_compile_definitions(bolubo_sdl PRIVATE BOLUBO_VERSION_CODE=${BOLUBO_VERSION_CODE} BOLUBO_VERSION="${PROJECT_VERSION}")
