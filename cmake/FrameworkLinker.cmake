# The linker. Every test program links the libraries with their debug
# information (80-100 MB a program); lld links such a program in about half
# the time of the default ld.bfd, gold close to it. FRAMEWORK_LINKER names the
# one to use (lld, gold or bfd); empty takes lld when the compiler can use it,
# else gold, else the compiler's default.
set(FRAMEWORK_LINKER "" CACHE STRING "Linker: lld, gold or bfd (empty: lld, else gold, else the default)")

include(CheckLinkerFlag)
set(_framework_linkers ${FRAMEWORK_LINKER})
if(NOT _framework_linkers)
  set(_framework_linkers lld gold)
endif()
foreach(_linker IN LISTS _framework_linkers)
  check_linker_flag(CXX -fuse-ld=${_linker} FRAMEWORK_LINKER_${_linker})
  if(FRAMEWORK_LINKER_${_linker})
    add_link_options(-fuse-ld=${_linker})
    return()
  endif()
endforeach()
if(FRAMEWORK_LINKER)
  message(FATAL_ERROR "The compiler cannot link with FRAMEWORK_LINKER=${FRAMEWORK_LINKER}")
endif()
