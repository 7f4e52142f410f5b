# The one version of the build: the top-level project's VERSION. It is the component's file
# version, which belongs to the component's identity, and so the version of everything built and
# installed with it: the version block and local version the component reports, ddhost's
# --version, the installed package's CMake version file, pkg-config files and manual page.
if(NOT DEFINED PROJECT_VERSION_TWEAK OR PROJECT_VERSION_TWEAK STREQUAL "")
  message(FATAL_ERROR "project(... VERSION) must have four parts (major.minor.build.revision)")
endif()

# The component's version texts follow its maker's scheme: FileVersion "1.04.0188" is the major
# number, the minor number in two digits and the build number in four; the product version is
# major.minor.0.build.
function(ddkernel_zero_pad out value width)
  string(LENGTH "${value}" length)
  while(length LESS width)
    string(PREPEND value "0")
    math(EXPR length "${length} + 1")
  endwhile()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
ddkernel_zero_pad(_minor "${PROJECT_VERSION_MINOR}" 2)
ddkernel_zero_pad(_build "${PROJECT_VERSION_PATCH}" 4)
set(DDKERNEL_FILE_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${_minor}.${_build}")
unset(_minor)
unset(_build)

configure_file(${CMAKE_CURRENT_LIST_DIR}/version.hpp.in ${CMAKE_BINARY_DIR}/generated/ddkernel/version.hpp @ONLY)
add_library(ddkernel_version INTERFACE)
target_include_directories(ddkernel_version INTERFACE $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/generated>)
