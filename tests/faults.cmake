# Fault tests: the leaderboard service killed under load (SQLite and PostgreSQL), the score screen
# when the service vanishes, and the save file on a full, read-only or cut-short disk.
find_package(PostgreSQL REQUIRED)
pkg_check_modules(FAULT_TESTS_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

file(GLOB fault_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/faults/*.cpp)
add_executable(test_faults ${fault_test_sources}
  ${CMAKE_CURRENT_SOURCE_DIR}/server/service_process.cpp ${CMAKE_CURRENT_SOURCE_DIR}/server/scratch_database.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/test_main.cpp)
target_include_directories(test_faults PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(test_faults PRIVATE
  bolubo_game bolubo_headless bolubo_services bolubo_engine bolubo_leaderboard_core
  PostgreSQL::PostgreSQL PkgConfig::FAULT_TESTS_HTTPLIB GTest::gtest)
add_dependencies(test_faults bolubo-leaderboard)
target_compile_definitions(test_faults PRIVATE BOLUBO_LEADERBOARD_BINARY="$<TARGET_FILE:bolubo-leaderboard>")

# The PostgreSQL cases use the throw-away cluster of the server tests (fixture "postgres").
gtest_discover_tests(test_faults DISCOVERY_MODE PRE_TEST PROPERTIES
  LABELS faults
  TIMEOUT 300
  FIXTURES_REQUIRED postgres
  ENVIRONMENT "BOLUBO_TEST_POSTGRES_URL_FILE=${CMAKE_CURRENT_BINARY_DIR}/postgres-test/url")
