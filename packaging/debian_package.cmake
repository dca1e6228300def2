# What the program installs, and the Debian package that `cpack -G DEB` makes of it.
include(GNUInstallDirs)

# Debian's package names allow no underscore; the program keeps its own name.
set(zk_package_name zk-03-07)
set(zk_maintainer "the ZK_03_07 authors <zk-03-07@example.org>")
set(zk_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${zk_package_name})

install(TARGETS zk_03_07 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual pages, compressed as Debian wants them (gzip -9n: no name or time stamp, so the
# same sources give the same bytes). English is the default page, Polish is shown where the
# locale is Polish. Each page starts with the plain-letter fallbacks for terminals without
# Polish letters.
find_program(GZIP_COMMAND gzip REQUIRED)
set(manual_fallbacks ${CMAKE_CURRENT_SOURCE_DIR}/man/ascii-fallbacks.roff)
set(manual_pages)
foreach(language en pl)
  set(page_source ${CMAKE_CURRENT_SOURCE_DIR}/man/zk_03_07.${language}.1)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${language}/zk_03_07.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man/${language}
    COMMAND cat ${manual_fallbacks} ${page_source} | ${GZIP_COMMAND} -9n > ${page}
    DEPENDS ${manual_fallbacks} ${page_source}
    VERBATIM)
  list(APPEND manual_pages ${page})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_pages})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/en/zk_03_07.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/pl/zk_03_07.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/pl/man1)

set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${GZIP_COMMAND} -9n < ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog > ${changelog}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${changelog})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright ${changelog} DESTINATION ${zk_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${zk_package_name})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${zk_maintainer})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "how often each character occurs in a text file")
# The long description as Debian shows it: lines of at most 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "An interactive terminal program with Polish texts. It reads a file as text"
  "(carriage returns dropped, a Ctrl-Z byte ends the data), shows how many"
  "characters with the codes 32 to 255 it holds and lists each code that occurs:"
  "the character as code page 852 shows it, its code, its count, its share in per"
  "cent and a coloured bar. It draws an 80x25 screen of coloured cells and needs a"
  "terminal of at least that size.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends is what dpkg-shlibdeps finds the binary linking.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
