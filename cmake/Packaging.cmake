# `cpack -G DEB` in the build folder: two Debian packages from the install components.
#   libqelfeamodelerui1     (runtime) the shared libraries, qelfea, qelfea-studio, share/qelfea
#   libqelfeamodelerui-dev  (dev) the headers, the CMake package and the pkg-config file
set(CPACK_PACKAGE_NAME qelfeamodelerui)
set(CPACK_PACKAGE_VENDOR "QELFeaModelerUI developers")
set(CPACK_PACKAGE_CONTACT "QELFeaModelerUI developers <qelfea@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Feature editors of a finite-element pre-processor and the host they run on")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libqelfeamodelerui${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libqelfeamodelerui-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The runtime package's dependencies come from the libraries its files link (dpkg-shlibdeps).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
  "libqelfeamodelerui${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION})")
include(CPack)
