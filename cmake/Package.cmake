# The Debian package (scripts/package.sh builds it from a release build with cpack).
# The dependencies come from dpkg-shlibdeps (the web engine's helper process included, through
# its library); Qt's own German texts are recommended for the translated dialogs' buttons.
set(BRIVO_MAINTAINER "The Brivo team <maintainers@users.noreply.c-seed-51897057.example>"
  CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brivo-vp)
set(CPACK_PACKAGE_VERSION "4.00")
set(CPACK_PACKAGE_VENDOR "The Brivo team")
set(CPACK_PACKAGE_CONTACT "${BRIVO_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRIVO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "build web video players for a site without writing code")
# The summary is the synopsis; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Brivo Flash Video Player collects videos into a playlist with titles, comments
and thumbnails, sets up the player (skin, size, play mode, colours, the texts
of every control), converts the videos, and publishes a folder any web server
can serve. It hands out the embed code, previews the player and uploads it by
FTP. brivo-vp-gui is the window program; brivo-vp scripts every operation.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_STRIP_FILES TRUE)
include(CPack)
