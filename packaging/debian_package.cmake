# What the program installs, and the Debian package that `cpack -G DEB` makes of it.
include(GNUInstallDirs)

# The version is the project's; the Debian changelog's latest entry must say the same.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^[^ ]+ \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog begins \"${changelog_head}\", not with version ${PROJECT_VERSION}")
endif()

# Debian's package names allow no underscore; the program keeps its own name.
set(zk_package_name zk-03-07)
# The maintainer and the description as the Debian source package gives them.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/debian/control debian_control)
set(zk_description)
set(in_description OFF)
foreach(line IN LISTS debian_control)
  if(line MATCHES "^Maintainer: (.*)")
    set(zk_maintainer ${CMAKE_MATCH_1})
  elseif(line MATCHES "^Description: (.*)")
    set(zk_summary ${CMAKE_MATCH_1})
    set(in_description ON)
  elseif(in_description AND line MATCHES "^ (.*)")
    # A line of a single "." is an empty one.
    string(REGEX REPLACE "^\\.$" "" description_line "${CMAKE_MATCH_1}")
    list(APPEND zk_description "${description_line}")
  else()
    set(in_description OFF)
  endif()
endforeach()
set(zk_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${zk_package_name})

install(TARGETS zk_03_07 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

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
# The same changelog and copyright as the Debian source package's (debian/), which its
# build installs through this too.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/debian/copyright ${changelog} DESTINATION ${zk_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${zk_package_name})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${zk_maintainer})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${zk_summary})
list(JOIN zk_description "\n" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends is what dpkg-shlibdeps finds the binary linking.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
