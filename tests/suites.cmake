include(${CMAKE_CURRENT_SOURCE_DIR}/server.cmake)
include(${CMAKE_CURRENT_SOURCE_DIR}/window.cmake)
include(${CMAKE_CURRENT_SOURCE_DIR}/faults.cmake)
