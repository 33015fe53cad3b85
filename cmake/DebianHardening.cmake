# Debian's compiler and linker flags with every hardening feature, as dpkg-buildflags
# gives them to a package build: the starting values of CMake's flags, as if they stood
# in CXXFLAGS, CPPFLAGS and LDFLAGS. Included before project(), with
# -DQUIMBEL_DEBIAN_HARDENING=ON (the release and package presets set it).

# The starting values count only when a build folder is first configured.
if(DEFINED CACHE{CMAKE_CXX_FLAGS} AND NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  message(FATAL_ERROR "QUIMBEL_DEBIAN_HARDENING was turned on in a build configured "
    "without it: configure afresh (cmake --fresh, or remove ${CMAKE_BINARY_DIR})")
endif()

function(quimbel_debian_flags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      dpkg-buildflags --get ${kind}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${status})")
  endif()
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

quimbel_debian_flags(CPPFLAGS cppflags)
quimbel_debian_flags(CXXFLAGS cxxflags)
quimbel_debian_flags(LDFLAGS ldflags)
string(APPEND CMAKE_CXX_FLAGS_INIT " ${cppflags} ${cxxflags}")
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS_INIT " ${ldflags}")
endforeach()
