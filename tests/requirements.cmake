# What the tests need beyond a compiler. A missing piece stops the
# configuration and names the Debian package that brings it; `make test`
# installs them first (tools/ensure-packages.sh, its test list).

function(menu_missing_package package what)
  message(FATAL_ERROR "The tests need ${what}: install the Debian package ${package} "
    "(`make test` installs it when run as root), or configure without -DMENU_TESTS=ON.")
endfunction()

find_package(GTest QUIET)
if(NOT GTest_FOUND)
  menu_missing_package(libgtest-dev "GoogleTest")
endif()
find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
  menu_missing_package(pkg-config "pkg-config, to find libvterm")
endif()
pkg_check_modules(VTERM QUIET IMPORTED_TARGET vterm)
if(NOT VTERM_FOUND)
  menu_missing_package(libvterm-dev "libvterm")
endif()

# Programs the tests run, as program=package.
set(MENU_TEST_PROGRAMS
  tmux=tmux
  dpkg-deb=dpkg
  dpkg-shlibdeps=dpkg-dev
  readelf=binutils
  setsid=util-linux
  setpriv=util-linux
  man=man-db)
foreach(entry ${MENU_TEST_PROGRAMS})
  string(REPLACE "=" ";" entry ${entry})
  list(GET entry 0 program)
  list(GET entry 1 package)
  find_program(MENU_PROGRAM_${program} ${program})
  if(NOT MENU_PROGRAM_${program})
    menu_missing_package(${package} "the program ${program}")
  endif()
endforeach()

# The test scripts import only Python's own library.
find_package(Python3 3.9 QUIET COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  menu_missing_package(python3 "Python 3")
endif()
