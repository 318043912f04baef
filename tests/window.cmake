# Screenshot tests of the window backend: real SDL drawing under a display (Xvfb when there is
# none), pictures written as PNG and checked pixel by pixel.
if(TARGET bolubo_sdl)
  file(GLOB window_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/window/*.cpp)
  add_executable(test_window ${window_test_sources} ${CMAKE_CURRENT_SOURCE_DIR}/support/test_main.cpp)
  target_include_directories(test_window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(test_window PRIVATE bolubo_sdl bolubo_game GTest::gtest)
  add_test(NAME window_screenshots COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window/under_xvfb.sh $<TARGET_FILE:test_window>)
  set_tests_properties(window_screenshots PROPERTIES LABELS window TIMEOUT 300
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;BOLUBO_SHOT_DIR=${CMAKE_CURRENT_BINARY_DIR}/window_shots")
endif()
