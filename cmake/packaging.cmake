# `make package`: a Debian package and a tarball of what `cmake --install`
# installs. The package is called zelmenu because Debian's archive already has
# a package named menu; the program in it is still `menu`.
set(CPACK_PACKAGE_NAME zelmenu)
set(CPACK_PACKAGE_VENDOR "the ZEL-MENU developers")
set(CPACK_PACKAGE_CONTACT "${MENU_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
"ZEL-MENU keeps a list of up to 50 programs in the file MENU.ZEL of the
current directory and shows it on an 80 x 25 colour text screen in the
manner of DOS: a highlight bar moved with the cursor keys, Enter to run an
entry in its working directory, Ctrl+Enter to edit it, colour codes in the
names, an ANSI-art background picture and a screen blanker. It runs in any
terminal of at least 80 columns and 25 rows.")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends worked out by dpkg-shlibdeps from the binary itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
