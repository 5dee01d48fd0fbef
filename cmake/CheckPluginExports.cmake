# cmake -DNAME=Name -DLIBRARY=file -DEXPORTS=a,b,c [-DMANIFEST=file -DKXHOST=file -DWORK_DIR=dir]
#         -P CheckPluginExports.cmake
#
# The test kx_add_plugin generates for every plug-in: the library's dynamic
# symbol table holds exactly EXPORTS, and the manifest binds only exports of
# this library, each line naming its text encoding, in lines the host reads
# (the host reads the copy beside the library).
cmake_minimum_required(VERSION 3.25)

set(problems "")
macro(problem text)
  string(APPEND problems "\n  ${text}")
endmacro()

# What the library exports: every defined dynamic symbol.
execute_process(COMMAND nm -D --defined-only --format=posix ${LIBRARY}
  OUTPUT_VARIABLE nm_out ERROR_VARIABLE nm_err RESULT_VARIABLE nm_status)
if(NOT nm_status EQUAL 0)
  message(FATAL_ERROR "${NAME}: nm cannot read ${LIBRARY}: ${nm_err}")
endif()
string(REPLACE "\n" ";" nm_lines "${nm_out}")
set(exported "")
foreach(line IN LISTS nm_lines)
  if(line MATCHES "^([^ ]+) ")
    list(APPEND exported ${CMAKE_MATCH_1})
  endif()
endforeach()

string(REPLACE "," ";" listed "${EXPORTS}")
foreach(symbol IN LISTS listed)
  if(NOT symbol IN_LIST exported)
    problem("${symbol} is in the EXPORTS list but not exported by ${LIBRARY}")
  endif()
endforeach()
foreach(symbol IN LISTS exported)
  if(NOT symbol IN_LIST listed)
    problem("${symbol} is exported by ${LIBRARY} but not in the EXPORTS list")
  endif()
endforeach()

if(MANIFEST)
  file(STRINGS ${MANIFEST} manifest_lines ENCODING UTF-8)
  set(number 0)
  foreach(line IN LISTS manifest_lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    set(where "${MANIFEST}:${number}")
    if(NOT line MATCHES "^[^=]+=[ \t]*([^ \t]+)[ \t]+([^ \t]+)[ \t]*([^ \t]*)$")
      problem("${where}: no binding 'EVENT [NAME] = LIBRARY EXPORT utf16|ansi': ${line}")
      continue()
    endif()
    set(library ${CMAKE_MATCH_1})
    set(export ${CMAKE_MATCH_2})
    set(encoding ${CMAKE_MATCH_3})
    string(REGEX REPLACE "^.*[/\\]" "" library_stem "${library}")
    string(REGEX REPLACE "\\.[^.]*$" "" library_stem "${library_stem}")
    string(TOLOWER "${library_stem}" library_stem)
    string(TOLOWER "${NAME}" own_stem)
    if(NOT library_stem STREQUAL own_stem)
      problem("${where}: binds ${library}, not a library of ${NAME}")
    endif()
    if(NOT export IN_LIST exported)
      problem("${where}: ${export} is no export of ${NAME}")
    endif()
    if(NOT encoding MATCHES "^(utf16|ansi)$")
      problem("${where}: the text encoding (utf16 or ansi) is missing")
    endif()
  endforeach()

  # The host itself reads the manifest: events it knows, the line syntax.
  set(scenario ${WORK_DIR}/exports.${NAME}.scn)
  file(WRITE ${scenario} "bind plugin ${LIBRARY}\n")
  execute_process(COMMAND ${KXHOST} run ${scenario}
    OUTPUT_VARIABLE host_out ERROR_VARIABLE host_out RESULT_VARIABLE host_status)
  file(REMOVE ${scenario})
  if(NOT host_status EQUAL 0)
    problem("the host does not accept the manifest: ${host_out}")
  endif()
endif()

if(problems)
  message(FATAL_ERROR "${NAME}:${problems}")
endif()
list(LENGTH exported count)
message(STATUS "${NAME}: ${count} exports as listed")
