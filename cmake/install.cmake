# What `cmake --install` and the .deb put in place: the three programs (and
# the uploader's window program beside them), the help books, desktop entries
# and icons for both programs, and the MIME type of project files so that a
# file manager opens them with the editor.
include(GNUInstallDirs)

# The help books beside the programs in the build tree as well, where the
# programs look when they are run from there.
add_custom_target(help_files ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/data/help ${CMAKE_BINARY_DIR}/help
  COMMENT "Copying the help books")

install(TARGETS pagoreen-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(PAGOREEN_UI)
  install(TARGETS pagoreen skyferry skyferry-windows RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  add_dependencies(pagoreen help_files)
  add_dependencies(skyferry-windows help_files)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/pagoreen/help)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/pagoreen.desktop ${CMAKE_SOURCE_DIR}/data/desktop/skyferry.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/pagoreen.svg ${CMAKE_SOURCE_DIR}/data/icons/skyferry.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/application-x-pagoreen-project.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)
install(FILES ${CMAKE_SOURCE_DIR}/data/mime/pagoreen.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `cpack -G DEB` in the build folder makes the Debian package. The desktop
# database, the MIME database and the icon cache are refreshed by the
# triggers of desktop-file-utils, shared-mime-info and the icon themes.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pagoreen)
set(CPACK_PACKAGE_VENDOR "Ostrivane")
set(CPACK_PACKAGE_CONTACT "Pagoreen developers <pagoreen@example.jp>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese web page editor and site manager, with its FTP uploader")
set(CPACK_PACKAGE_DESCRIPTION "Pagoreen keeps a whole personal web site in one .pgj project file, edits its
pages as they will look and writes them out as HTML in the site's Japanese encoding.
Skyferry mirrors the written site to an FTP server.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, fonts-ipafont-mincho")
set(CPACK_STRIP_FILES ON)
include(CPack)
