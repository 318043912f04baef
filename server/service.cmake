# bolubo-leaderboard: the request handler and its storage as a library (for the server, tests
# and fuzzers), the HTTP front (Boost.Beast) as a second one, and the executable.
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(PostgreSQL REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(Threads REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)

add_library(bolubo_leaderboard_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/board_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/board_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/client_address.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cors_policy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/leaderboard_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/open_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/postgres_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/purchase_routes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rank_index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rate_limiter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_transfer_routes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/secure_random.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite_group_commit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite_sql_runner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sqlite_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/throttled_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer_code.cpp)
target_include_directories(bolubo_leaderboard_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(bolubo_leaderboard_core
  PUBLIC nlohmann_json::nlohmann_json
  PRIVATE OpenSSL::Crypto SQLite::SQLite3 PostgreSQL::PostgreSQL ICU::uc ICU::i18n Threads::Threads)

add_library(bolubo_leaderboard_http STATIC
  ${CMAKE_CURRENT_LIST_DIR}/http_frontend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/worker_pool.cpp)
target_link_libraries(bolubo_leaderboard_http PUBLIC bolubo_leaderboard_core PRIVATE Boost::headers Threads::Threads)

add_executable(bolubo-leaderboard ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(bolubo-leaderboard PRIVATE bolubo_leaderboard_http CLI11::CLI11 spdlog::spdlog)

# Uploaded rounds are played again: the checks and the pool of workers (with the game's replay
# decoder), and the worker, which is the game's own code on the headless backend.
add_library(bolubo_replay_verifier STATIC ${CMAKE_CURRENT_LIST_DIR}/replay_verifier.cpp)
target_link_libraries(bolubo_replay_verifier PUBLIC bolubo_leaderboard_core PRIVATE bolubo_game)
add_executable(bolubo-replay-worker ${CMAKE_CURRENT_LIST_DIR}/replay_worker_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replay_worker_physics_clock.cpp)
target_link_libraries(bolubo-replay-worker PRIVATE bolubo_app box2d::box2d)
target_link_libraries(bolubo-leaderboard PRIVATE bolubo_replay_verifier)
