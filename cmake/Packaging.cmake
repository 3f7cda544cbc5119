# Install rules and the Debian packages, built by hand in a build folder:
#   cmake --build build && (cd build && cpack -G DEB)
# makes two packages:
#   zupi          the game: /usr/games/zupi (a launcher that points the game at
#                 its data in /usr/share/games/zupi), a desktop entry and its icon
#   zupi-backend  the service: /usr/bin/zupi-backend, its data, its systemd
#                 unit, /etc/zupi-backend/zupi-backend.conf and its own user
include_guard(GLOBAL)

set(ZUPI_GAME_DATA share/games/zupi)
set(ZUPI_BACKEND_SHARE share/zupi-backend)

# The game.
install(TARGETS zupi zupi-verify RUNTIME DESTINATION lib/games/zupi COMPONENT game)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/zupi.sh DESTINATION games RENAME zupi COMPONENT game)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${ZUPI_GAME_DATA}/assets COMPONENT game
  PATTERN "*.md" EXCLUDE)
install(DIRECTORY ${PROJECT_BINARY_DIR}/voices/ DESTINATION ${ZUPI_GAME_DATA}/voices COMPONENT game OPTIONAL)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zupi.desktop DESTINATION share/applications COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/assets/sprites/icon/zupi.svg DESTINATION share/icons/hicolor/scalable/apps
  COMPONENT game)

# The service.
install(TARGETS zupi-backend RUNTIME DESTINATION bin COMPONENT backend)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/data/backend/ DESTINATION ${ZUPI_BACKEND_SHARE}/data
  COMPONENT backend)
install(FILES ${PROJECT_SOURCE_DIR}/server/packaging/zupi-backend.service DESTINATION lib/systemd/system
  COMPONENT backend)
install(FILES ${PROJECT_SOURCE_DIR}/server/packaging/zupi-backend.conf DESTINATION /etc/zupi-backend
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ COMPONENT backend)
install(FILES ${PROJECT_SOURCE_DIR}/server/README.md DESTINATION share/doc/zupi-backend COMPONENT backend)

set(CPACK_PACKAGE_NAME zupi)
set(CPACK_PACKAGE_VERSION ${ZUPI_APP_VERSION})
set(CPACK_PACKAGE_VENDOR "Zupi")
set(CPACK_PACKAGE_CONTACT "Zupi <zupi@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL game backend)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME zupi)
set(CPACK_COMPONENT_GAME_DESCRIPTION
  "Arcade game: a cartoon dog climbs an endless column of platforms\n An adventure map, a shop, a loot-box wheel, a closet and a leaderboard around each run.")
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core")

set(CPACK_DEBIAN_BACKEND_PACKAGE_NAME zupi-backend)
set(CPACK_DEBIAN_BACKEND_PACKAGE_SECTION net)
set(CPACK_COMPONENT_BACKEND_DESCRIPTION
  "Zupi's game-backend service and operators' console\n Accounts, economy, leaderboard and rewarded ads for the game over HTTP/JSON, on SQLite\n or PostgreSQL and Redis, run by systemd as its own user.")
set(CPACK_DEBIAN_BACKEND_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_BACKEND_PACKAGE_CONTROL_EXTRA
  "${PROJECT_SOURCE_DIR}/server/packaging/postinst;${PROJECT_SOURCE_DIR}/server/packaging/prerm;${PROJECT_SOURCE_DIR}/server/packaging/postrm;${PROJECT_SOURCE_DIR}/server/packaging/conffiles")
set(CPACK_DEBIAN_BACKEND_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
