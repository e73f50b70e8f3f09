# Installing the trainer (cmake --install) and packaging it for Debian (cpack -G DEB).
# The program goes to bin/, its modules to the library folder's vexar/, the assets to share/vexar/.
# The installed program finds the last two from its own folder, so an installed tree can be moved.
include(GNUInstallDirs)

set(VEXAR_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/vexar)
set(VEXAR_INSTALL_ASSETSDIR ${CMAKE_INSTALL_DATADIR}/vexar)
set(VEXAR_APP_ID org.vexar.Vexar)
foreach(folder MODULEDIR ASSETSDIR)
  if(IS_ABSOLUTE "${VEXAR_INSTALL_${folder}}" OR IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    message(FATAL_ERROR "The install folders must be relative to the prefix, for the installed tree to be movable")
  endif()
  file(RELATIVE_PATH VEXAR_${folder}_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${VEXAR_INSTALL_${folder}})
endforeach()
target_compile_definitions(vexar_core PRIVATE VEXAR_INSTALLED_MODULE_DIR="${VEXAR_MODULEDIR_FROM_BIN}"
                                              VEXAR_INSTALLED_ASSETS_DIR="${VEXAR_ASSETSDIR_FROM_BIN}")

# Debian wants every shared object to name the C library, also one that calls it only through Qt.
foreach(module vexar_printing vexar_pictures vexar_class_report vexar_wayland)
  target_link_options(${module} PRIVATE LINKER:--no-as-needed)
endforeach()

install(TARGETS vexar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vexar_printing vexar_pictures vexar_class_report vexar_wayland LIBRARY DESTINATION ${VEXAR_INSTALL_MODULEDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${VEXAR_INSTALL_ASSETSDIR})
# The title screen's pictures rendered ahead, by the trainer just built, for the display sizes schools
# have most: a pupil's very first start reads them from beside the SVGs instead of rendering them
# (engine/picture_cache.h). They are made again only when a picture changes.
file(GLOB VEXAR_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/pictures/*.svg)
# A program run from the build tree finds them there too (platform/files/program_tree.h).
set(VEXAR_RENDERED ${CMAKE_BINARY_DIR}/rendered-pictures)
add_custom_command(OUTPUT ${VEXAR_RENDERED}/made
                   COMMAND ${CMAKE_SOURCE_DIR}/tools/render_title_pictures.sh $<TARGET_FILE:vexar> ${VEXAR_RENDERED}/pictures
                   COMMAND ${CMAKE_COMMAND} -E touch ${VEXAR_RENDERED}/made
                   DEPENDS ${VEXAR_PICTURES} ${CMAKE_SOURCE_DIR}/tools/render_title_pictures.sh VERBATIM)
add_custom_target(vexar_rendered_pictures ALL DEPENDS ${VEXAR_RENDERED}/made)
add_dependencies(vexar_rendered_pictures vexar vexar_pictures)
install(DIRECTORY ${VEXAR_RENDERED}/pictures/ DESTINATION ${VEXAR_INSTALL_ASSETSDIR}/pictures/rendered)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/vexar.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${VEXAR_APP_ID}.desktop)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/vexar.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VEXAR_APP_ID}.svg)
install(FILES ${CMAKE_BINARY_DIR}/vexar.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME ${VEXAR_APP_ID}.metainfo.xml)
# The manual page, the changelog and the metainfo carry the project's version. The first two are
# installed compressed, as Debian keeps them.
foreach(document vexar.1 changelog vexar.metainfo.xml)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${document}.in ${CMAKE_BINARY_DIR}/${document} @ONLY)
endforeach()
foreach(document vexar.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${document}.gz
                     COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/${document} > ${CMAKE_BINARY_DIR}/${document}.gz
                     DEPENDS ${CMAKE_BINARY_DIR}/${document} VERBATIM)
endforeach()
add_custom_target(vexar_documents ALL DEPENDS ${CMAKE_BINARY_DIR}/vexar.1.gz ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/vexar.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. Its library dependencies are worked out from the program and its modules;
# what the program opens only at run time, and the platform plugin and fonts it needs, are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Вексар <vexar@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen typing trainer for school children")
set(CPACK_PACKAGE_DESCRIPTION "Вексар teaches touch typing on a Russian and an English keyboard.
A pupil types a surname and the minutes to work, picks one of five Russian
or four English levels (a keyboard with the next key lit, a random symbol,
a dictated symbol, words, phrases) and types what the screen asks for. The
program counts signs, errors and seconds, shows the speed per minute and
appends the results to a log, which the teacher sums up for the class with
vexar --summary as a table, a CSV file or a PDF report.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libasound2, libmpg123-0, libxtst6, fonts-liberation")
# Without the toolkit's Wayland plugin a Wayland session runs the trainer through XWayland, where the
# desktop sees the Windows key before the trainer does.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
