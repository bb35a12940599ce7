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
  setsid=util-linux)
foreach(entry ${MENU_TEST_PROGRAMS})
  string(REPLACE "=" ";" entry ${entry})
  list(GET entry 0 program)
  list(GET entry 1 package)
  find_program(MENU_PROGRAM_${program} ${program})
  if(NOT MENU_PROGRAM_${program})
    menu_missing_package(${package} "the program ${program}")
  endif()
endforeach()

# Python modules the test scripts import, as module=package. They come from
# Debian's packages, so the interpreter is one that can import them: Debian's
# python3 rather than another one earlier on the PATH.
set(MENU_TEST_PYTHON_MODULES
  pyte=python3-pyte)
function(menu_python_imports_test_modules result candidate)
  foreach(entry ${MENU_TEST_PYTHON_MODULES})
    string(REPLACE "=" ";" entry ${entry})
    list(GET entry 0 module)
    execute_process(COMMAND ${candidate} -c "import ${module}"
      RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
      set(${result} FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()
if(NOT Python3_EXECUTABLE)
  find_program(MENU_TEST_PYTHON NAMES python3 VALIDATOR menu_python_imports_test_modules)
  if(MENU_TEST_PYTHON)
    set(Python3_EXECUTABLE ${MENU_TEST_PYTHON} CACHE FILEPATH "The Python of the tests")
  endif()
endif()
find_package(Python3 3.9 QUIET COMPONENTS Interpreter)
if(NOT Python3_Interpreter_FOUND)
  menu_missing_package(python3 "Python 3")
endif()
foreach(entry ${MENU_TEST_PYTHON_MODULES})
  string(REPLACE "=" ";" entry ${entry})
  list(GET entry 0 module)
  list(GET entry 1 package)
  execute_process(COMMAND ${Python3_EXECUTABLE} -c "import ${module}"
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    menu_missing_package(${package} "the Python module ${module} in ${Python3_EXECUTABLE}")
  endif()
endforeach()
