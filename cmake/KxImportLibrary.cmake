# cmake -DDEF=kxAPI32.def -DREFS=refs.obj -DNM=nm -DDLLTOOL=dlltool -DOUT=libkxAPI32imp.a
#       -DWORK=dir -P KxImportLibrary.cmake
#
# The import library of kxAPI32.dll for the plug-ins. The list names the
# functions undecorated, as the host exports them; the plug-ins refer to
# them decorated (_kxGetProjectDir@8, _imp__kxGetProjectDir@8: standard
# call, 8 bytes of arguments). REFS is an object file compiled from the host interface that
# refers to every listed function, so the decorated names come from the
# compiler, not from a second list. A decorated .def is written from them
# and dlltool -k makes an import library that binds each decorated name to
# the undecorated export.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${NM} ${REFS} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm cannot read ${REFS}")
endif()
string(REGEX MATCHALL "_kx[A-Za-z0-9_]+@[0-9]+" decorated "${symbols}")
list(TRANSFORM decorated REPLACE "^_" "")
list(REMOVE_DUPLICATES decorated)
list(SORT decorated)

file(STRINGS ${DEF} lines REGEX "^[ \t]+kx")
list(TRANSFORM lines STRIP)
list(LENGTH lines listed)
list(LENGTH decorated found)
if(NOT listed EQUAL found)
  message(FATAL_ERROR "${DEF} lists ${listed} functions, the host interface declares ${found} of them")
endif()

list(JOIN decorated "\n  " body)
file(WRITE ${WORK}/kxAPI32.decorated.def "LIBRARY kxAPI32.dll\nEXPORTS\n  ${body}\n")
execute_process(COMMAND ${DLLTOOL} -k -d ${WORK}/kxAPI32.decorated.def -D kxAPI32.dll -l ${OUT}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dlltool failed on ${WORK}/kxAPI32.decorated.def")
endif()
