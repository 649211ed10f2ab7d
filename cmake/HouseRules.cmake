# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings as errors, the sanitizer build and ccache, for every target defined after this.
# Qt's and GoogleTest's headers come in as system includes, so only our own code is held to it.

option(TARVO_WERROR "Treat compiler warnings as errors (turn off for an untested compiler)" ON)
option(TARVO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_compile_options(-Wall -Wextra)
if(TARVO_WERROR)
  add_compile_options(-Werror)
endif()

if(TARVO_SANITIZE)
  # GCC's "undefined" leaves out float-cast-overflow (a double beyond float's range cast to
  # float). Every finding ends the process; frame pointers keep the stacks whole at -O1.
  set(tarvo_sanitize_flags -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                           -fno-omit-frame-pointer)
  add_compile_options(${tarvo_sanitize_flags})
  # GCC 12's flow analysis misreads the sanitizers' instrumentation (std::variant moves come out
  # "maybe uninitialized"); the plain build keeps this warning as an error.
  add_compile_options(-Wno-maybe-uninitialized)
  add_link_options(${tarvo_sanitize_flags})
endif()

if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(CCACHE_PROGRAM ccache)
  if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  endif()
endif()
