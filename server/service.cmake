# bolubo-leaderboard: the request handler and its storage as a library (for the server, tests
# and fuzzers), the HTTP front as a second one, and the executable.
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(PostgreSQL REQUIRED)
pkg_check_modules(LEADERBOARD_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

add_library(bolubo_leaderboard_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/board_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/leaderboard_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/open_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/postgres_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rate_limiter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/secure_random.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite_group_commit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_rules.cpp)
target_include_directories(bolubo_leaderboard_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(bolubo_leaderboard_core
  PUBLIC nlohmann_json::nlohmann_json
  PRIVATE OpenSSL::Crypto SQLite::SQLite3 PostgreSQL::PostgreSQL)

add_library(bolubo_leaderboard_http STATIC ${CMAKE_CURRENT_LIST_DIR}/http_frontend.cpp)
target_link_libraries(bolubo_leaderboard_http PUBLIC bolubo_leaderboard_core PRIVATE PkgConfig::LEADERBOARD_HTTPLIB)

add_executable(bolubo-leaderboard ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(bolubo-leaderboard PRIVATE bolubo_leaderboard_http CLI11::CLI11 spdlog::spdlog)
