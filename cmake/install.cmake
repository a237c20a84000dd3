# What `cmake --install` puts in the prefix: the program, its man page, its
# copyright and changelog, and the matrix library for other projects: its
# public headers in include/slae/, its static libraries, a CMake package
# (find_package(slae), target slae::matrix) and a pkg-config file (slae).
include(CMakePackageConfigHelpers)

set(SLAE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/slae)

install(TARGETS slae RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The man page and the changelog go in compressed, as Debian wants them:
# gzip -9n, with no file name or time stamp, so that a rebuild gives the
# same bytes.
find_program(SLAE_GZIP gzip REQUIRED)
set(slae_gzipped_dir ${PROJECT_BINARY_DIR}/gzipped)
set(slae_gzipped "")
foreach(doc docs/slae.1 cmake/deb/changelog)
  get_filename_component(name ${doc} NAME)
  add_custom_command(OUTPUT ${slae_gzipped_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${doc} ${slae_gzipped_dir}/${name}
    COMMAND ${SLAE_GZIP} -9nf ${slae_gzipped_dir}/${name}
    DEPENDS ${doc} VERBATIM)
  list(APPEND slae_gzipped ${slae_gzipped_dir}/${name}.gz)
endforeach()
add_custom_target(slae_gzipped_docs ALL DEPENDS ${slae_gzipped})
install(FILES ${slae_gzipped_dir}/slae.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES docs/slae.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME slae)
install(FILES README.md docs/matrix.md docs/example.cpp cmake/deb/copyright
  ${slae_gzipped_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The samples that samples/README.md lists, by name, with the b of a Matrix
# Market A (NAME_b.mtx) beside it: the Quick start runs the program in
# samples/, so a report or a system of the user's own may lie beside them.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/samples/README.md)
file(STRINGS ${PROJECT_SOURCE_DIR}/samples/README.md slae_sample_rows REGEX "^\\| `[^`]+` \\|")
set(slae_samples samples/README.md)
foreach(row IN LISTS slae_sample_rows)
  string(REGEX REPLACE "^\\| `([^`]+)`.*" "samples/\\1" sample "${row}")
  list(APPEND slae_samples ${sample})
  if(sample MATCHES "^(.*)\\.mtx(\\.gz)?$")
    set(right_hand ${CMAKE_MATCH_1}_b.mtx)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${right_hand})
      list(APPEND slae_samples ${right_hand})
    endif()
  endif()
endforeach()
install(FILES ${slae_samples} DESTINATION ${CMAKE_INSTALL_DOCDIR}/samples)

# The public headers: MATRIX6.h and what it includes, directly or through
# its parts, by plain name, so they all go into the one folder. The
# kernels' and the memory figures' own headers stay in the tree.
install(FILES
  matrix/MATRIX6.h
  matrix/tmatrix_errors.h
  matrix/tmatrix_storage.h
  matrix/row_block_cache.h
  matrix/aligned_block.h
  matrix/storage_budget.h
  matrix/tmatrix_io.h
  matrix/tmatrix_arithmetic.h
  matrix/tmatrix_product.h
  kernels/include/kernels.h
  matrix/tmatrix_blocks.h
  matrix/tmatrix_fill.h
  number/number_read.h
  number/number_text.h
  tasks/task_executor.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/slae)

install(TARGETS matrix kernels number system EXPORT slaeTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT slaeTargets NAMESPACE slae:: DESTINATION ${SLAE_CMAKE_DIR})

configure_package_config_file(cmake/slaeConfig.cmake.in ${PROJECT_BINARY_DIR}/slaeConfig.cmake
  INSTALL_DESTINATION ${SLAE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/slaeConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/slaeConfig.cmake ${PROJECT_BINARY_DIR}/slaeConfigVersion.cmake
  DESTINATION ${SLAE_CMAKE_DIR})

# pkg-config takes paths relative to the file itself, so the tree can move.
file(RELATIVE_PATH SLAE_PC_PREFIX
  /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(cmake/slae.pc.in ${PROJECT_BINARY_DIR}/slae.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/slae.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
