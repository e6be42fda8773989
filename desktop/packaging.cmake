# `make package`: a Debian package of what `cmake --install` installs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME filterdemo)
set(CPACK_PACKAGE_VENDOR "Filter Demo developers")
set(CPACK_PACKAGE_CONTACT "Filter Demo developers <maintainers@filterdemo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Compare two ways of filtering the rows of a report grid")
set(CPACK_PACKAGE_DESCRIPTION "One window with a report grid under a band of filter controls.
Each key filters the records, either by the grid's own text filter
or by a wildcard pattern on one chosen column.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY filterdemo)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binary links come from dpkg-shlibdeps; the platform
# plugins and the SVG icon engine are loaded at run time, so name them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
include(CPack)
