# crypto.cpp, aes256.cpp, sha1.cpp: the save file's cipher, key derivation and Base64, our own.
# share_picture.cpp: the share picture is painted with cairo. ads_house*.cpp and
# share_desktop.cpp need nothing beyond the engine and POSIX.
pkg_check_modules(BOLUBO_SHARE_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(bolubo_services PRIVATE PkgConfig::BOLUBO_SHARE_CAIRO)
# leaderboard_client.cpp: the wire format through nlohmann/json; the HTTP(S) exchange is the
# module bolubo_http (cpp-httplib, and the TLS and compression libraries it brings), loaded by
# http_module.cpp when the leaderboard is first used.
pkg_check_modules(BOLUBO_SERVICES_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(bolubo_services PRIVATE nlohmann_json::nlohmann_json ${CMAKE_DL_LIBS})
add_library(bolubo_http MODULE services/http_transport.cpp services/socket_bytes.cpp)
target_include_directories(bolubo_http PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bolubo_http PRIVATE PkgConfig::BOLUBO_SERVICES_HTTPLIB)
add_dependencies(bolubo_services bolubo_http)
# The installed game finds the module beside itself; a game run from a build tree, in that tree.
include(GNUInstallDirs)
set(bolubo_http_dir ${CMAKE_INSTALL_LIBDIR}/bolubo)
file(RELATIVE_PATH bolubo_http_from_bindir /${CMAKE_INSTALL_BINDIR} /${bolubo_http_dir})
target_compile_definitions(bolubo_services PRIVATE BOLUBO_HTTP_MODULE_FROM_BINDIR="${bolubo_http_from_bindir}/$<TARGET_FILE_NAME:bolubo_http>"
                                                   BOLUBO_HTTP_MODULE_BUILT="$<TARGET_FILE:bolubo_http>")
install(TARGETS bolubo_http LIBRARY DESTINATION ${bolubo_http_dir})
