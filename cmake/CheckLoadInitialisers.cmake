# cmake -DNM=<nm> -DLIBRARY=<archive> [-DORDERED=<object file name>]
#       -P CheckLoadInitialisers.cmake
#
# The object files of a static library that run code at load: the compiler
# gives each source file with namespace-scope objects to build or destroy one
# function named _GLOBAL__sub_I_... (the sanitizers' own registration
# functions are named otherwise). Fails unless ORDERED is the only such file
# (and is one), or, without ORDERED, unless there is none: the order of load
# initialisers in different files is the link's, not the code's.
cmake_policy(VERSION 3.25)
if(NOT NM OR NOT LIBRARY)
  message(FATAL_ERROR "usage: cmake -DNM=<nm> -DLIBRARY=<archive> [-DORDERED=<object>] -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
execute_process(COMMAND ${NM} -A --defined-only ${LIBRARY}
  OUTPUT_VARIABLE _symbols ERROR_VARIABLE _errors RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${_errors}")
endif()

# Lines read "<archive>:<member>:<address> <kind> <name>".
string(REPLACE "\n" ";" _lines "${_symbols}")
set(_initialising)
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^.*:([^:]+):[0-9a-fA-F]* +[tT] +_GLOBAL__sub_I_")
    list(APPEND _initialising ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES _initialising)

set(_others ${_initialising})
if(ORDERED)
  list(REMOVE_ITEM _others ${ORDERED})
  if(NOT ORDERED IN_LIST _initialising)
    message(FATAL_ERROR "${ORDERED} builds nothing at load in ${LIBRARY}: is it still the ordered file?")
  endif()
endif()
if(_others)
  list(JOIN _others "\n  " _named)
  message(FATAL_ERROR "Object files of ${LIBRARY} that build namespace-scope objects at load "
                      "outside ${ORDERED}:\n  ${_named}")
endif()
list(LENGTH _initialising _count)
message(STATUS "${LIBRARY}: ${_count} object file(s) build objects at load: ${_initialising}")
