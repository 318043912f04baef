include(${CMAKE_CURRENT_SOURCE_DIR}/server.cmake)
