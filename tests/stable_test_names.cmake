# SPDX-License-Identifier: MIT
# Every test name is the same on every build, so a failing case can be run again by its name: no
# name shows a parameter's bytes (pointers among them) and every parameterised case is named,
# not numbered by googletest.
# Usage: cmake -DCTEST=... -DBUILD_DIR=... -P this file
execute_process(COMMAND ${CTEST} -N WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE status
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed:\n${listing}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(failures "")
set(count 0)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^ *Test +#[0-9]+: (.*)$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  math(EXPR count "${count} + 1")
  if(name MATCHES "object <|GetParam\\(\\)|/[0-9]+$")
    string(APPEND failures "  ${name}\n")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "ctest -N in ${BUILD_DIR} listed no tests:\n${listing}")
endif()
if(failures)
  message(FATAL_ERROR "test names that show parameter bytes or a bare case number:\n${failures}")
endif()
message(STATUS "${count} test names, each stable")
