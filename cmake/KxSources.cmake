# Sources of a room for the system being built. A concern with a
# system-specific part keeps it in NAME_posix.cpp and NAME_win32*.cpp beside
# NAME.cpp; the build takes the files of its own system and leaves the others.
#   kx_system_sources(VAR GLOB...)  globs (CONFIGURE_DEPENDS) into VAR
function(kx_system_sources var)
  file(GLOB sources CONFIGURE_DEPENDS ${ARGN})
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win32[^/]*\\.cpp$")
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()
