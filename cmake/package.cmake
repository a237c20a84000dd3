# `cpack -G DEB` in the build folder makes slae_<version>_<arch>.deb from
# the install rules: the program, its man page, the headers, the static
# libraries and the CMake and pkg-config packages, under /usr.
set(CPACK_PACKAGE_NAME slae)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "slae developers <slae@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "linear system solver by steepest descent, with its dense-matrix library")
# CPack puts the summary on the first line and indents these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "slae is an interactive console program with a Russian user interface: it
loads the augmented matrix [A | b] of a square system from a text file,
solves A x = b by steepest descent to the accuracy and step limit set, and
writes the report to result.txt in code page 866.

The package also holds TMatrix, the dense-matrix class template beneath
the program: headers in /usr/include/slae, static libraries, a CMake
package (find_package(slae), target slae::matrix) and a pkg-config file.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_STRIP_FILES ON)
# The program needs the C and C++ runtimes. dpkg-shlibdeps (package
# dpkg-dev) works out their versions; without it they are named plainly.
find_program(SLAE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SLAE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
