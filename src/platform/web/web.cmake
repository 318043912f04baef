# The browser backend (emscripten) and, in the desktop build, the tool that paints its art.
set(bolubo_web ${CMAKE_CURRENT_LIST_DIR})

if(NOT EMSCRIPTEN)
  # bolubo-web-atlas paints the browser's art with the window's own painters.
  if(TARGET bolubo_sdl)
    add_executable(bolubo-web-atlas ${bolubo_web}/tools/web_atlas.cpp ${bolubo_web}/atlas_layout.cpp)
    target_link_libraries(bolubo-web-atlas PRIVATE bolubo_sdl bolubo_services PkgConfig::BOLUBO_SDL_DEPS)
  endif()
  return()
endif()

# Services: the shared ones, with the browser's leaderboard transport and share picture in place
# of the desktop's (sockets, cairo).
set(bolubo_web_service_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/services/ads_house.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/services/ads_house_art.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/services/aes256.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/services/crypto.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/services/sha1.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/services/leaderboard.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/services/leaderboard_protocol.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/services/recording_leaderboard.cpp
  ${bolubo_web}/fetch_leaderboard.cpp
  ${bolubo_web}/share_picture_web.cpp)
set_property(TARGET bolubo_services PROPERTY SOURCES ${bolubo_web_service_sources})
target_link_libraries(bolubo_services PRIVATE nlohmann_json::nlohmann_json bolubo_web_sdl2_ttf bolubo_web_sdl2_image)
target_link_options(bolubo_services PUBLIC -sFETCH=1)

# The backend: the window backend's drawing, text, input and mixer, with the browser's own art
# store, sound bank, services and main loop.
set(bolubo_sdl_dir ${CMAKE_CURRENT_SOURCE_DIR}/sdl)
# The synthesiser is plain C++ (music plays as a stream from its score, in the mixer's callback).
file(GLOB bolubo_web_synth_sources CONFIGURE_DEPENDS ${bolubo_sdl_dir}/synth/*.cpp)
add_library(bolubo_web STATIC ${bolubo_web_synth_sources}
  ${bolubo_sdl_dir}/art/transform.cpp
  ${bolubo_sdl_dir}/frame_renderer.cpp
  ${bolubo_sdl_dir}/transform_cache.cpp
  ${bolubo_sdl_dir}/input_collector.cpp
  ${bolubo_sdl_dir}/effect_voices.cpp
  ${bolubo_sdl_dir}/mixer_audio.cpp
  ${bolubo_sdl_dir}/text_renderer.cpp
  ${bolubo_web}/atlas_layout.cpp
  ${bolubo_web}/atlas_texture_store.cpp
  ${bolubo_web}/browser_services.cpp
  ${bolubo_web}/font_web.cpp
  ${bolubo_web}/persistent_files.cpp
  ${bolubo_web}/browser_page.cpp
  ${bolubo_web}/text_field.cpp
  ${bolubo_web}/page_probe.cpp
  ${bolubo_web}/worker_clip_bank.cpp)
target_include_directories(bolubo_web PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bolubo_web PRIVATE nlohmann_json::nlohmann_json PUBLIC bolubo_engine bolubo_web_sdl2_ttf bolubo_web_sdl2_mixer bolubo_web_sdl2_image bolubo_web_sdl2)
target_compile_definitions(bolubo_web PRIVATE BOLUBO_VERSION_CODE=${BOLUBO_VERSION_CODE} BOLUBO_VERSION="${PROJECT_VERSION}")


# The synthesiser alone, run in a Web Worker: the sound is made beside the game, not in its frames.
add_executable(bolubo_synth_worker ${bolubo_web}/synth_worker.cpp ${bolubo_web_synth_sources}
  ${CMAKE_CURRENT_SOURCE_DIR}/assets/catalogue.cpp)
target_include_directories(bolubo_synth_worker PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_options(bolubo_synth_worker PRIVATE -sBUILD_AS_WORKER=1 -sENVIRONMENT=worker -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_bolubo_synth_render -sFILESYSTEM=0)
set_target_properties(bolubo_synth_worker PROPERTIES OUTPUT_NAME synth SUFFIX .js)

# How the program is linked for the page: the assets the page preloads into /assets, the
# browser's file store, the exports the page's script calls. The memory starts large enough for
# a round with the atlas pages in flight: growing it in play copies the whole heap in one frame.
set(BOLUBO_WEB_ASSETS "" CACHE PATH "Folder of the files preloaded into /assets (atlas index, font, share backdrop)")
add_library(bolubo_web_page INTERFACE)
target_link_options(bolubo_web_page INTERFACE -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString -sEXPORTED_FUNCTIONS=_main,_malloc,_free -lidbfs.js
  --js-library ${bolubo_web}/library.js)
if(BOLUBO_WEB_ASSETS)
  target_link_options(bolubo_web_page INTERFACE --preload-file ${BOLUBO_WEB_ASSETS}@/assets)
endif()
