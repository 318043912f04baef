# The leaderboard service and its client: handler tests on SQLite and PostgreSQL, the client
# against lying servers, and runs of the real executable over loopback.
find_package(PostgreSQL REQUIRED)
pkg_check_modules(SERVER_TESTS_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

file(GLOB server_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/server/*.cpp)
# The save transfer between two data directories goes through the options screen.
list(APPEND server_test_sources ${CMAKE_CURRENT_SOURCE_DIR}/shell/shell_fixture.cpp)
add_executable(test_server ${server_test_sources} ${CMAKE_CURRENT_SOURCE_DIR}/support/test_main.cpp)
target_include_directories(test_server PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(test_server PRIVATE
  bolubo_leaderboard_http bolubo_replay_verifier bolubo_game bolubo_headless bolubo_services bolubo_engine PostgreSQL::PostgreSQL PkgConfig::SERVER_TESTS_HTTPLIB
  GTest::gtest GTest::gmock)
add_dependencies(test_server bolubo-leaderboard)
target_compile_definitions(test_server PRIVATE
  BOLUBO_LEADERBOARD_BINARY="$<TARGET_FILE:bolubo-leaderboard>")

# One throw-away PostgreSQL cluster for the whole run; the tests read its address from the file.
set(postgres_state ${CMAKE_CURRENT_BINARY_DIR}/postgres-test)
add_test(NAME server_postgres_start COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/pg_test_server.sh start ${postgres_state})
add_test(NAME server_postgres_stop COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/pg_test_server.sh stop ${postgres_state})
set_tests_properties(server_postgres_start PROPERTIES FIXTURES_SETUP postgres LABELS server)
set_tests_properties(server_postgres_stop PROPERTIES FIXTURES_CLEANUP postgres LABELS server)

gtest_discover_tests(test_server DISCOVERY_MODE PRE_TEST PROPERTIES
  LABELS server
  FIXTURES_REQUIRED postgres
  ENVIRONMENT "BOLUBO_TEST_POSTGRES_URL_FILE=${postgres_state}/url")

# The sample deployment of server/README.md: two processes on one PostgreSQL behind nginx.
add_test(NAME server_behind_nginx
  COMMAND bash ${PROJECT_SOURCE_DIR}/server/deploy/try_nginx.sh $<TARGET_FILE:bolubo-leaderboard>)
set_tests_properties(server_behind_nginx PROPERTIES LABELS server TIMEOUT 120)

# A bot's round from the title, sent from the score screen with its replay and played again by
# the service; forged uploads refused; workers stopped at their limits.
add_test(NAME server_verified_upload
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/server/verified_upload.py
          $<TARGET_FILE:bolubo> $<TARGET_FILE:bolubo-leaderboard> $<TARGET_FILE:bolubo-replay-worker>)
set_tests_properties(server_verified_upload PROPERTIES LABELS server TIMEOUT 300)

# Score-attack rounds played from the title replay in the worker to exactly their scores.
add_test(NAME server_rounds_from_title
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/server/rounds_from_title.py
          $<TARGET_FILE:bolubo> $<TARGET_FILE:bolubo-replay-worker>)
set_tests_properties(server_rounds_from_title PROPERTIES LABELS server TIMEOUT 300)

# The public board page in headless Chromium, with names of markup and look-alike letters; the
# picture is left in the build tree to be looked at.
add_test(NAME server_board_page
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/server/board_page.py
          $<TARGET_FILE:bolubo> $<TARGET_FILE:bolubo-leaderboard> $<TARGET_FILE:bolubo-replay-worker>
          ${CMAKE_CURRENT_BINARY_DIR}/board_page.png)
set_tests_properties(server_board_page PROPERTIES LABELS server TIMEOUT 300)

# The kept golden rounds, played by this build's replay worker (scripts/test.d/25-golden-rounds.sh
# plays them with a g++ Release and a clang build as well).
add_test(NAME golden_rounds COMMAND bash ${PROJECT_SOURCE_DIR}/tests/golden_rounds/compare.sh $<TARGET_FILE:bolubo-replay-worker>)
set_tests_properties(golden_rounds PROPERTIES LABELS server TIMEOUT 300)
