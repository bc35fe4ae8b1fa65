# SPDX-License-Identifier: MIT
# Builds the driver image from scratch twice, in two build folders at different paths and at
# different times, and checks that both give the bytes of the image this build made and that no
# absolute path of the source or build folders is in them.
# Usage: cmake -DSOURCE_DIR=... -DBUILT_IMAGE=... -DCXX=... -DC=... [-DWORK_DIR=...] -P this file
if(NOT DEFINED WORK_DIR)
  set(WORK_DIR $ENV{TMPDIR})
  if(WORK_DIR STREQUAL "")
    set(WORK_DIR /tmp)
  endif()
endif()
foreach(variable SOURCE_DIR BUILT_IMAGE CXX C)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "reproducible_build.cmake needs -D${variable}=...")
  endif()
endforeach()

string(RANDOM LENGTH 8 run)
set(first ${WORK_DIR}/reproducible-${run}/a)
set(second ${WORK_DIR}/reproducible-${run}/second-build-somewhere-else)
file(REMOVE_RECURSE ${WORK_DIR}/reproducible-${run})

function(build_image folder)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${folder} -G Ninja -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${C} -DI2CDXE_BUILD_TESTS=OFF
            -DI2CDXE_BUILD_BENCH=OFF
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring ${folder} failed:\n${output}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${folder} --target driver_image -- -j4
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "building the image in ${folder} failed:\n${output}")
  endif()
endfunction()

build_image(${first})
string(TIMESTAMP first_time "%s" UTC)
# The link stamp is in seconds: the second link must come at least a second later.
string(TIMESTAMP now "%s" UTC)
while(now STREQUAL first_time)
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.2)
  string(TIMESTAMP now "%s" UTC)
endwhile()
build_image(${second})

set(failures "")
file(SHA256 ${BUILT_IMAGE} expected)
foreach(folder ${first} ${second})
  set(image ${folder}/image/I2cDxe.efi)
  file(SHA256 ${image} digest)
  if(NOT digest STREQUAL expected)
    string(APPEND failures "${image} (SHA-256 ${digest}) differs from ${BUILT_IMAGE} (${expected})\n")
  endif()
  file(READ ${image} bytes HEX)
  get_filename_component(built_folder ${BUILT_IMAGE} DIRECTORY)
  foreach(path ${SOURCE_DIR} ${folder} ${built_folder} ${WORK_DIR})
    string(HEX "${path}" path_bytes)
    string(FIND "${bytes}" "${path_bytes}" at)
    if(NOT at EQUAL -1)
      string(APPEND failures "${image} holds the path ${path}\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
file(REMOVE_RECURSE ${WORK_DIR}/reproducible-${run})
message(STATUS "two clean builds at different paths and times gave ${expected}")
