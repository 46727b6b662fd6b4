# What `cmake --install` and cpack put under the prefix, and the CMake and pkg-config packages
# through which modules outside this tree build on the module and the host.
#
#   bin/                         qelfea, qelfea-studio
#   lib/                         the module's and the host's shared libraries (SONAME .so.1),
#                                the studio's libraries
#   include/QELFeaModelerUI/     the module's include/ and each host component's public header
#   lib/cmake/QELFeaModelerUI/   QELFeaModelerUIConfig.cmake, ...ConfigVersion.cmake, the targets
#   lib/pkgconfig/               QELFeaModelerUI.pc
#   share/qelfea/                the example model, the session, the sample tables, resources/
#
# Components of the packages: "runtime" (programs, libraries, data) and "dev" (headers, CMake and
# pkg-config files, the libraries' .so links).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QEL_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/QELFeaModelerUI)
set(QEL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/QELFeaModelerUI)
set(QEL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/qelfea)

# The host components, lowest floor first, and the module. Each is exported as QELFea::<name>;
# the module as QELFea::ModelerUI, everything the module may link as QELFea::Host.
get_target_property(qel_host_components ZORHost INTERFACE_LINK_LIBRARIES)
set_target_properties(QELFeaModelerUI PROPERTIES EXPORT_NAME ModelerUI)
set_target_properties(ZORHost PROPERTIES EXPORT_NAME Host)
# In the tree the module links exactly the components it uses; installed, QELFea::ModelerUI
# still brings QELFea::Host, as the package promises the modules built on it.
target_link_libraries(QELFeaModelerUI INTERFACE $<INSTALL_INTERFACE:QELFea::Host>)
target_compile_features(ZORBase PUBLIC cxx_std_20)

install(TARGETS ${qel_host_components} ZORHost QELFeaModelerUI
  EXPORT QELFeaModelerUITargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  INCLUDES DESTINATION ${QEL_INSTALL_INCLUDEDIR})

# Public headers only: the module's include/ and the host components' headers, never the
# private ones beside them (*Internal.h, *Private.h, *_p.h) nor the module's src/detail/.
set(qel_public_headers)
foreach(component IN LISTS qel_host_components)
  get_target_property(folder ${component} QEL_COMPONENT_FOLDER)
  file(GLOB headers ${folder}/*.h)
  list(FILTER headers EXCLUDE REGEX "(Internal|Private|_p)\\.h$")
  list(APPEND qel_public_headers ${headers})
endforeach()
file(GLOB module_headers ${PROJECT_SOURCE_DIR}/QELFeaModelerUI.m/include/*.h)
list(APPEND qel_public_headers ${module_headers})
install(FILES ${qel_public_headers} DESTINATION ${QEL_INSTALL_INCLUDEDIR} COMPONENT dev)

install(EXPORT QELFeaModelerUITargets NAMESPACE QELFea:: DESTINATION ${QEL_INSTALL_CMAKEDIR}
  COMPONENT dev)
configure_package_config_file(cmake/QELFeaModelerUIConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/QELFeaModelerUIConfig.cmake
  INSTALL_DESTINATION ${QEL_INSTALL_CMAKEDIR}
  PATH_VARS QEL_INSTALL_INCLUDEDIR QEL_INSTALL_DATADIR)
# A module built against 1.x loads with any later 1.x.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/QELFeaModelerUIConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QELFeaModelerUIConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/QELFeaModelerUIConfigVersion.cmake
  DESTINATION ${QEL_INSTALL_CMAKEDIR} COMPONENT dev)

# pkg-config: paths relative to the .pc file, so the package may be moved.
file(RELATIVE_PATH QEL_PC_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" QEL_PC_PREFIX "${QEL_PC_PREFIX}")
set(QEL_PC_LIBS "-lQELFeaModelerUI")
foreach(component IN LISTS qel_host_components)
  string(APPEND QEL_PC_LIBS " -l${component}")
endforeach()
configure_file(cmake/QELFeaModelerUI.pc.in ${CMAKE_CURRENT_BINARY_DIR}/QELFeaModelerUI.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QELFeaModelerUI.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# The programs and the studio's own libraries.
install(TARGETS qelfea RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
if(TARGET qelfea-studio)
  install(TARGETS ZORVidQt QELFeaStudio
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_SKIP)
  install(TARGETS qelfea-studio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
endif()

# The example model, the bundled session and its sample tables, the catalogs.
file(GLOB qel_examples ${PROJECT_SOURCE_DIR}/examples/*.json ${PROJECT_SOURCE_DIR}/examples/*.qel
  ${PROJECT_SOURCE_DIR}/examples/*.csv ${PROJECT_SOURCE_DIR}/examples/*.txt
  ${PROJECT_SOURCE_DIR}/examples/*.xlsx ${PROJECT_SOURCE_DIR}/examples/*.xls)
install(FILES ${qel_examples} DESTINATION ${QEL_INSTALL_DATADIR} COMPONENT runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/resources DESTINATION ${QEL_INSTALL_DATADIR}
  COMPONENT runtime)
