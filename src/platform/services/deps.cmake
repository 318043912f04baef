# crypto.cpp: the save file's cipher, key derivation and Base64.
find_package(OpenSSL REQUIRED)
target_link_libraries(bolubo_services PRIVATE OpenSSL::Crypto)
# share_picture.cpp: the share picture is painted with cairo. ads_house*.cpp and
# share_desktop.cpp need nothing beyond the engine and POSIX.
pkg_check_modules(BOLUBO_SHARE_CAIRO REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(bolubo_services PRIVATE PkgConfig::BOLUBO_SHARE_CAIRO)
# leaderboard_client.cpp: HTTP through cpp-httplib, the wire format through nlohmann/json.
pkg_check_modules(BOLUBO_SERVICES_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(bolubo_services PRIVATE PkgConfig::BOLUBO_SERVICES_HTTPLIB nlohmann_json::nlohmann_json)
