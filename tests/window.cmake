# Screenshot tests of the window backend: real SDL drawing under a display (Xvfb when there is
# none), pictures written as PNG and checked pixel by pixel.
if(TARGET bolubo_sdl)
  file(GLOB window_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/window/*.cpp)
  add_executable(test_window ${window_test_sources} ${CMAKE_CURRENT_SOURCE_DIR}/support/test_main.cpp)
  target_include_directories(test_window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  # SDL itself too: the input tests feed the collector real SDL events.
  target_link_libraries(test_window PRIVATE bolubo_sdl bolubo_game GTest::gtest PkgConfig::BOLUBO_SDL_DEPS)
  # The launcher's own window run (it registers the showcase scene and takes FRAME:PATH shots).
  if(TARGET bolubo)
    target_compile_definitions(test_window PRIVATE BOLUBO_EXE="$<TARGET_FILE:bolubo>")
    add_dependencies(test_window bolubo)
  endif()
  add_test(NAME window_screenshots COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/under_xvfb.sh $<TARGET_FILE:test_window>
    --gtest_filter=-BoluboProgram.*)
  add_test(NAME window_bolubo COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/under_xvfb.sh $<TARGET_FILE:test_window>
    --gtest_filter=BoluboProgram.*)
  set_tests_properties(window_screenshots window_bolubo PROPERTIES LABELS window TIMEOUT 300
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;BOLUBO_SHOT_DIR=${CMAKE_CURRENT_BINARY_DIR}/window_shots")
endif()
