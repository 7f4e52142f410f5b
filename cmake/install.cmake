# What `cmake --install` puts where (GNUInstallDirs), and the package other projects use:
#   bin/ddhost                                  the command-line host
#   libexec/ddkernel/ddhost-serve               the page of "ddhost serve", which ddhost becomes
#   lib/libddplatform.so.1 (.so)                the platform layer
#   lib/libddrefhost.a, lib/libddhart.a         the reference host and its HART frames and codecs
#   lib/ddkernel/ZEKQMH_H7E550301.so            the component, loaded with dlopen; its settings
#                                               file ZEKQMH_H7E550301.settings goes beside it
#   lib/ddkernel/ddsecure.so                    the TLS module of secured HART-IP links (OpenSSL)
#   lib/ddkernel/ddhost_png.so                  ddhost's PNG writer (libpng), for the icons
#   lib/ddkernel/ddhistory_sqlite.so            the SQLite back-end of the device's history
#   lib/ddkernel/ddhistory_postgres.so          the PostgreSQL back-end of the device's history (libpq)
#   include/ddkernel/{platform,host,hart,refhost}/   headers
#   lib/cmake/ddkernel/                         find_package(ddkernel): targets ddkernel::platform,
#                                               ddkernel::hostif, ddkernel::hart, ddkernel::refhost,
#                                               ddkernel::component, ddkernel::ddhost
#   lib/pkgconfig/ddplatform.pc, ddrefhost.pc   pkg-config
#   share/man/man1/ddhost.1                     the manual page
#   share/bash-completion/completions/ddhost    bash completion, made by "ddhost completion bash"
# Everything refers to everything else by relative paths, so an installed tree can be moved.
include(CMakePackageConfigHelpers)

set(DDKERNEL_COMPONENT_DIR "${CMAKE_INSTALL_LIBDIR}/ddkernel")
set(DDKERNEL_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/ddkernel")

# The relative path from an installed directory to another, both given relative to the prefix
# (or absolute); "." when they are the same.
function(ddkernel_relative out from to)
  foreach(d from to)
    if("${${d}}" STREQUAL ".")
      set(${d}_full "${CMAKE_INSTALL_PREFIX}")
    elseif(IS_ABSOLUTE "${${d}}")
      set(${d}_full "${${d}}")
    else()
      set(${d}_full "${CMAKE_INSTALL_PREFIX}/${${d}}")
    endif()
  endforeach()
  file(RELATIVE_PATH rel "${from_full}" "${to_full}")
  string(REGEX REPLACE "/$" "" rel "${rel}")
  if(rel STREQUAL "")
    set(rel ".")
  endif()
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()

set_target_properties(ddplatform PROPERTIES EXPORT_NAME platform
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
set_target_properties(ddhostif PROPERTIES EXPORT_NAME hostif)
set_target_properties(hart PROPERTIES EXPORT_NAME hart OUTPUT_NAME ddhart)
set_target_properties(refhost PROPERTIES EXPORT_NAME refhost OUTPUT_NAME ddrefhost)
set_target_properties(ZEKQMH_H7E550301 PROPERTIES EXPORT_NAME component)
set_target_properties(ddhost PROPERTIES EXPORT_NAME ddhost)

# Installed programs and libraries find the platform library beside them, wherever the tree is.
ddkernel_relative(bin_to_lib "${CMAKE_INSTALL_BINDIR}" "${CMAKE_INSTALL_LIBDIR}")
ddkernel_relative(component_to_lib "${DDKERNEL_COMPONENT_DIR}" "${CMAKE_INSTALL_LIBDIR}")
set_target_properties(ddhost PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
set(DDKERNEL_SERVE_DIR "${CMAKE_INSTALL_LIBEXECDIR}/ddkernel")
ddkernel_relative(serve_to_lib "${DDKERNEL_SERVE_DIR}" "${CMAKE_INSTALL_LIBDIR}")
set_target_properties(ddhost-serve PROPERTIES INSTALL_RPATH "$ORIGIN/${serve_to_lib}")
set_target_properties(ZEKQMH_H7E550301 PROPERTIES INSTALL_RPATH "$ORIGIN/${component_to_lib}")

install(TARGETS ddplatform ddhostif hart refhost EXPORT ddkernelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS ZEKQMH_H7E550301 EXPORT ddkernelTargets LIBRARY DESTINATION ${DDKERNEL_COMPONENT_DIR})
# The TLS module of secured HART-IP links, beside the component (loaded with dlopen by ddhost).
if(TARGET ddsecure)
  install(TARGETS ddsecure LIBRARY DESTINATION ${DDKERNEL_COMPONENT_DIR})
endif()
# The back-ends of the device's history, beside it (loaded with dlopen when a history is opened:
# SQLite for a file, PostgreSQL for a server's URL).
install(TARGETS ddhistory_sqlite ddhistory_postgres LIBRARY DESTINATION ${DDKERNEL_COMPONENT_DIR})
# ddhost's PNG writer, beside them (loaded with dlopen when an icon is written).
install(TARGETS ddhost_png LIBRARY DESTINATION ${DDKERNEL_COMPONENT_DIR})
install(TARGETS ddhost EXPORT ddkernelTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ddhost-serve RUNTIME DESTINATION ${DDKERNEL_SERVE_DIR})
# An installed ddhost finds ddhost-serve relative to its own directory.
ddkernel_relative(bin_to_serve "${CMAKE_INSTALL_BINDIR}" "${DDKERNEL_SERVE_DIR}")
target_compile_definitions(ddhost_cli PRIVATE DDHOST_SERVE_INSTALLED="${bin_to_serve}/ddhost-serve")
foreach(dir platform host hart refhost)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ddkernel)
endforeach()

# The manual page carries the build's version.
configure_file(${PROJECT_SOURCE_DIR}/ddhost/ddhost.1.in ${PROJECT_BINARY_DIR}/ddhost/ddhost.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ddhost/ddhost.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The bash completion script, made by the ddhost just built from the declarations of its own
# command line, so that it offers what that command line takes.
set(DDKERNEL_COMPLETION ${PROJECT_BINARY_DIR}/ddhost/ddhost.bash)
add_custom_command(OUTPUT ${DDKERNEL_COMPLETION}
  COMMAND ddhost completion bash > ${DDKERNEL_COMPLETION}
  DEPENDS ddhost
  COMMENT "Making the bash completion of ddhost"
  VERBATIM)
add_custom_target(ddhost_completion ALL DEPENDS ${DDKERNEL_COMPLETION})
install(FILES ${DDKERNEL_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME ddhost)

install(EXPORT ddkernelTargets NAMESPACE ddkernel:: DESTINATION ${DDKERNEL_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ddkernelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ddkernelConfig.cmake INSTALL_DESTINATION ${DDKERNEL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ddkernelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ddkernelConfig.cmake ${PROJECT_BINARY_DIR}/ddkernelConfigVersion.cmake
  DESTINATION ${DDKERNEL_CMAKE_DIR})

# pkg-config files find the prefix from their own directory (${pcfiledir}).
ddkernel_relative(pc_to_prefix "${CMAKE_INSTALL_LIBDIR}/pkgconfig" ".")
ddkernel_relative(prefix_to_lib "." "${CMAKE_INSTALL_LIBDIR}")
ddkernel_relative(prefix_to_include "." "${CMAKE_INSTALL_INCLUDEDIR}")
ddkernel_relative(prefix_to_component "." "${DDKERNEL_COMPONENT_DIR}")
set(DDKERNEL_PC_DL "")
foreach(lib ${CMAKE_DL_LIBS})
  string(APPEND DDKERNEL_PC_DL " -l${lib}")
endforeach()
string(STRIP "${DDKERNEL_PC_DL}" DDKERNEL_PC_DL)
foreach(pc ddplatform ddrefhost)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# An installed ddhost finds the component installed with it relative to its own directory; a
# ddhost (or test) running inside the build tree uses the library built with it (ddhost/loader.cpp).
ddkernel_relative(bin_to_component "${CMAKE_INSTALL_BINDIR}" "${DDKERNEL_COMPONENT_DIR}")
target_compile_definitions(ddsession PRIVATE
  DDHOST_INSTALLED_LIBRARY="${bin_to_component}/$<TARGET_FILE_NAME:ZEKQMH_H7E550301>"
  DDHOST_BUILD_TREE="${PROJECT_BINARY_DIR}")
