# SPDX-License-Identifier: MIT
# What a release carries: the tools, the driver image with its checksum, a manual page and a
# bash completion per tool, the licence and the changelog; `cmake --install` puts them in place
# and CPack makes a Debian package of the same files.
include(GNUInstallDirs)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The date the manual pages carry: the release's, so a rebuild writes the same pages.
set(I2CDXE_RELEASE_DATE 2026-12-26)
set(release_dir ${CMAKE_BINARY_DIR}/release)
set(release_files "")
foreach(tool i2c-board devpath)
  set(manual ${release_dir}/man/${tool}.1)
  set(completion ${release_dir}/completions/${tool})
  add_custom_command(
    OUTPUT ${manual}.gz ${completion}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${release_dir}/man ${release_dir}/completions
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make-manual man $<TARGET_FILE:${tool}>
            ${CMAKE_SOURCE_DIR}/doc/man/${tool}.1.in ${PROJECT_VERSION} ${I2CDXE_RELEASE_DATE} ${manual}
    # -n: no name or time stamp in the compressed file, so it is the same on every build.
    COMMAND gzip -9nf ${manual}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make-manual completion
            $<TARGET_FILE:${tool}> ${completion}
    DEPENDS ${tool} ${CMAKE_SOURCE_DIR}/scripts/make-manual ${CMAKE_SOURCE_DIR}/doc/man/${tool}.1.in
    COMMENT "Release: manual page and completion of ${tool}"
    VERBATIM)
  list(APPEND release_files ${manual}.gz ${completion})
  install(FILES ${manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endforeach()
install(TARGETS i2c-board devpath RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(I2CDXE_IMAGE_FILE)
  set(image_checksum ${I2CDXE_IMAGE_FILE}.sha256)
  add_custom_command(
    OUTPUT ${image_checksum}
    COMMAND ${CMAKE_COMMAND} -DIMAGE=${I2CDXE_IMAGE_FILE} -DOUT=${image_checksum}
            -P ${CMAKE_SOURCE_DIR}/cmake/write_sha256.cmake
    DEPENDS driver_image ${I2CDXE_IMAGE_FILE} ${CMAKE_SOURCE_DIR}/cmake/write_sha256.cmake
    COMMENT "Release: SHA-256 of I2cDxe.efi"
    VERBATIM)
  list(APPEND release_files ${image_checksum})
  install(FILES ${I2CDXE_IMAGE_FILE} ${image_checksum} DESTINATION ${CMAKE_INSTALL_DATADIR}/i2cdxe)
endif()
add_custom_target(release_files ALL DEPENDS ${release_files})

install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/i2cdxe RENAME copyright)
install(FILES ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/i2cdxe)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME i2cdxe)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "I2cDxe developers")
set(CPACK_PACKAGE_CONTACT "I2cDxe developers <i2cdxe@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "UEFI I2C host controller driver image, with i2c-board and devpath")
set(CPACK_PACKAGE_DESCRIPTION
    "I2cDxe is a UEFI boot-service driver for DesignWare-style I2C host controllers on PCI,
with a device path text library. The package carries the driver image (I2cDxe.efi),
i2c-board, which runs the driver on a simulated board with i2c-tools style commands, and
devpath, which converts UEFI device paths and boot entries between binary and text.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries the tools link decide the package's dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_FILE_NAME i2cdxe_${PROJECT_VERSION}_amd64)
include(CPack)
