# SPDX-License-Identifier: MIT
# I2cCheck.efi, the UEFI application that checks the driver from the outside on a real
# firmware. Included by image/CMakeLists.txt: the same compiler, flags and linker as the driver
# image, and the driver's objects of the format engine, the device path library and the
# primitives beneath them (not the driver itself, nor its entry point).
file(GLOB CLIENT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/client/*.cpp)

set(client_objects "")
foreach(source IN LISTS CLIENT_SOURCES)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
  string(REPLACE "/" "_" object_name ${relative})
  set(object ${CMAKE_CURRENT_BINARY_DIR}/obj/${object_name}.obj)
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${IMAGE_CLANG} ${IMAGE_COMPILE_FLAGS} -MD -MF ${object}.d -c ${source} -o ${object}
    DEPENDS ${source}
    DEPFILE ${object}.d
    COMMENT "Client: compiling ${relative}"
    VERBATIM)
  list(APPEND client_objects ${object})
endforeach()
foreach(object IN LISTS image_objects)
  get_filename_component(object_name ${object} NAME)
  if(NOT object_name MATCHES "^(i2c_|support_image_entry|support_time_stamp|platform_|image_kept_driver_)")
    list(APPEND client_objects ${object})
  endif()
endforeach()

set(CLIENT_FILE ${CMAKE_CURRENT_BINARY_DIR}/I2cCheck.efi)
add_custom_command(
  OUTPUT ${CLIENT_FILE}
  BYPRODUCTS ${CMAKE_CURRENT_BINARY_DIR}/I2cCheck.map
  COMMAND ${IMAGE_LLD_LINK} /nologo /subsystem:efi_application /entry:I2cCheckEntryPoint
          /nodefaultlib /machine:x64 /opt:ref /opt:icf /Brepro
          /map:${CMAKE_CURRENT_BINARY_DIR}/I2cCheck.map /out:${CLIENT_FILE} ${client_objects}
  COMMAND write_pe_checksum ${CLIENT_FILE} ${CMAKE_CURRENT_BINARY_DIR}/I2cCheck.map
  DEPENDS ${client_objects} write_pe_checksum
  COMMENT "Client: linking I2cCheck.efi"
  VERBATIM)
add_custom_target(client_image ALL DEPENDS ${CLIENT_FILE})
set(I2CCHECK_IMAGE_FILE ${CLIENT_FILE} CACHE INTERNAL "The built client application")
