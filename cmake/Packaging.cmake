# Installing and packaging.
#
# `cmake --install` puts the stripped program, its manual page
# and the shell completions under the prefix, and nothing else: the subsystem
# libraries are static and stay in the build folder. The Debian package holds
# the same program with the manual page compressed as Debian wants it, zsh's
# completion where Debian's zsh looks, and the copyright file and changelog.
#
# Components: "program" goes everywhere, "plain" only to a plain install,
# "debian" (left out of a plain install) only into the package.

include(GNUInstallDirs)

# Installing and packaging need the program, not the tests and benchmarks
# that "all" would build first (CPack runs the preinstall step too).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(VESK_MAINTAINER "vesk maintainers <maintainers@vesk.example.org>" CACHE STRING
    "Maintainer field of the Debian package: name and address")

# Installed directories are 0755 whatever the umask of the one installing.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Stripped by a plain `cmake --install` too, not only when --strip is given:
# the install script's own strip step, switched on before the program lands.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)" COMPONENT program)
install(TARGETS vesk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
# Stripped as Debian strips: the compilers' version notes go too.
install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vesk\"
                COMMAND_ERROR_IS_FATAL ANY)"
        COMPONENT program)
install(FILES completions/vesk.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME vesk
        COMPONENT program)
install(FILES completions/vesk.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d
        COMPONENT program)

# zsh looks in site-functions under its own prefix (/usr/local for a hand
# install); Debian's zsh reads packages' completions from vendor-completions.
install(FILES man/vesk.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT plain)
install(FILES completions/_vesk
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions
        COMPONENT plain)

# gzip -n leaves out the name and time stamp, so the package is reproducible.
set(VESK_DEBIAN_DIR ${CMAKE_BINARY_DIR}/debian-files)
configure_file(packaging/changelog.in ${VESK_DEBIAN_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${VESK_DEBIAN_DIR}/vesk.1.gz ${VESK_DEBIAN_DIR}/changelog.gz
  COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh
          ${PROJECT_SOURCE_DIR}/man/vesk.1 ${VESK_DEBIAN_DIR}/vesk.1.gz
  COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh
          ${VESK_DEBIAN_DIR}/changelog ${VESK_DEBIAN_DIR}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/man/vesk.1 ${VESK_DEBIAN_DIR}/changelog
  VERBATIM)
add_custom_target(vesk_debian_files ALL
  DEPENDS ${VESK_DEBIAN_DIR}/vesk.1.gz ${VESK_DEBIAN_DIR}/changelog.gz)

install(FILES ${VESK_DEBIAN_DIR}/vesk.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES completions/_vesk
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES packaging/copyright ${VESK_DEBIAN_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)

# The reminder timer, a systemd user unit. The user manager looks in
# share/systemd/user under ~/.local, /usr/local and /usr, but in
# lib/systemd/user only under /usr/local and /usr: a plain install (often to
# ~/.local) takes the first, the package keeps Debian's /usr/lib/systemd/user.
# The service names the program by its installed path, known only when
# installing (cmake --install --prefix); the package's copy is made here,
# since its program is always /usr/bin/vesk.
set(VESK_USER_UNIT_DIR ${CMAKE_INSTALL_DATADIR}/systemd/user)
set(VESK_PACKAGE_USER_UNIT_DIR lib/systemd/user)
install(FILES packaging/vesk-notify.timer DESTINATION ${VESK_USER_UNIT_DIR} COMPONENT plain)
install(FILES packaging/vesk-notify.timer
        DESTINATION ${VESK_PACKAGE_USER_UNIT_DIR}
        COMPONENT debian EXCLUDE_FROM_ALL)
install(CODE "
  set(VESK_NOTIFY_BINARY \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vesk\")
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/vesk-notify.service.in\"
                 \"${CMAKE_BINARY_DIR}/plain-files/vesk-notify.service\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${VESK_USER_UNIT_DIR}\" TYPE FILE
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
       FILES \"${CMAKE_BINARY_DIR}/plain-files/vesk-notify.service\")
  " COMPONENT plain)
set(VESK_NOTIFY_BINARY /usr/${CMAKE_INSTALL_BINDIR}/vesk)
configure_file(packaging/vesk-notify.service.in ${VESK_DEBIAN_DIR}/vesk-notify.service @ONLY)
install(FILES ${VESK_DEBIAN_DIR}/vesk-notify.service
        DESTINATION ${VESK_PACKAGE_USER_UNIT_DIR}
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vesk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plant-watering tracker for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "vesk keeps your plants in a local SQLite database, models how each plant's soil\n\
dries out day by day (season, temperature, yesterday's rain from a public\n\
weather service) and tells you which plants need water, when and why: in a\n\
full-screen terminal dashboard, or in short reports for scripts and status\n\
bars. Russian by default, English too.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};vesk;program;/"
    "${CMAKE_BINARY_DIR};vesk;debian;/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VESK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl (on the first weather request) and libical (on the first feed) are
# opened with dlopen, so dpkg-shlibdeps cannot see them; 7.85 brought
# CURLOPT_PROTOCOLS_STR. ICU is read only when the program is built (the
# character table). Time zones come from the system's zoneinfo.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0), libical3, tzdata")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates")
# notify-send, the default command of the reminder timer.
string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", libnotify-bin")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jq")
include(CPack)

if(VESK_BUILD_TESTS)
  add_subdirectory(tests/install)
endif()
