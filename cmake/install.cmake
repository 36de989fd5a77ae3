# Installation and the Debian package. `cmake --install BUILD` lays out the engineer's programs
# in bin/, the calculation stage they start in libexec/vork9/, the manual pages, and in
# share/doc/vork9/ the designer's guide, the results' layout and schema, and the sample
# projects. `make package` builds the targets of `vork-package` and makes the Debian package
# of the same with CPack (BUILD/vork9_VERSION_ARCH.deb).

install(TARGETS vork vork-menu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vork9 RUNTIME DESTINATION ${VORK_CALCULATION_INSTALL_DIR})

# Manual pages: the version and date put in, compressed as Debian keeps them.
set(VORK_MAN_PAGES vork vork-calc vork-check vork-new vork-menu)
set(VORK_MAN_FILES)
foreach(page ${VORK_MAN_PAGES})
  set(man ${CMAKE_BINARY_DIR}/man/${page}.1)
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page}.1.in ${man} @ONLY)
  add_custom_command(OUTPUT ${man}.gz COMMAND gzip -9nkf ${man} DEPENDS ${man} VERBATIM)
  list(APPEND VORK_MAN_FILES ${man}.gz)
endforeach()
add_custom_target(vork-manpages ALL DEPENDS ${VORK_MAN_FILES})
install(FILES ${VORK_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES README.md docs/designers-guide.md docs/results-files.md docs/results.schema.json
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The description's every key, and the menu program's cycle, beside the guide that refers to it.
install(FILES menu/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
        RENAME menu-program.md)
# The sample projects, each a folder to copy and calculate (the bare hand-off files of
# examples/handoff are the calculation stage's own test input, not a project).
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN handoff EXCLUDE)

# What the package holds, to build before packing.
add_custom_target(vork-package)
add_dependencies(vork-package vork vork-menu vork9 vork-manpages)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vork9)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "vork9 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hydraulic calculation of automatic sprinkler systems")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Calculates a sprinkler system's pipe network by a damped Newton iteration: every node
pressure and pipe flow, the design sprinkler checked to be the hydraulically most
demanding one, each water supply against the demand with its safety margin. vork calc
writes the results file, a printable report and the results as JSON and CSV; vork-menu
is the interactive cycle on an 80 x 25 text screen.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link (the C++ runtime, toml++), found by dpkg-shlibdeps; the
# browser that prints the report to PDF is recommended, not needed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS chromium)
set(CPACK_STRIP_FILES ON)
include(CPack)
