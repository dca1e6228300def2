# What the program installs: with `cmake --install`, and into its Debian package, which
# debian/rules makes of the same install (scripts/build-package).
include(GNUInstallDirs)

# The version is the project's; the Debian changelog's latest entry must say the same.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^[^ ]+ \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog begins \"${changelog_head}\", not with version ${PROJECT_VERSION}")
endif()

# The package's documentation folder: Debian's package names allow no underscore, so it is
# zk-03-07, while the program keeps its own name.
set(zk_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zk-03-07)

install(TARGETS zk_03_07 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Where bash-completion looks for a command's completion: a file of the command's name.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/completion/zk_03_07.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zk_03_07)

# The manual pages, compressed as Debian wants them (gzip -9n: no name or time stamp, so the
# same sources give the same bytes). English is the default page, Polish is shown where the
# locale is Polish. Each page starts with the plain-letter fallbacks for terminals without
# Polish letters, and its header gets the build's version.
find_program(GZIP_COMMAND gzip REQUIRED)
set(manual_fallbacks ${CMAKE_CURRENT_SOURCE_DIR}/man/ascii-fallbacks.roff)
set(manual_pages)
foreach(language en pl)
  set(page_source ${CMAKE_CURRENT_SOURCE_DIR}/man/zk_03_07.${language}.1)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${language}/zk_03_07.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man/${language}
    COMMAND cat ${manual_fallbacks} ${page_source} | sed "s/@PROJECT_VERSION@/${PROJECT_VERSION}/" | ${GZIP_COMMAND} -9n > ${page}
    DEPENDS ${manual_fallbacks} ${page_source}
    VERBATIM)
  list(APPEND manual_pages ${page})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_pages})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/en/zk_03_07.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/pl/zk_03_07.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/pl/man1)

set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${GZIP_COMMAND} -9n < ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog > ${changelog}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${changelog})
# The Debian source package's changelog and copyright (debian/), which its build installs
# through this.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/debian/copyright ${changelog} DESTINATION ${zk_doc_dir})
