# The Debian package (`cpack -G DEB` in a build folder): the programs, the desktop entry, the
# icons, the metainfo, the manual pages and the guide, as `cmake --install` puts them.
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR DEB)
endif()
set(CPACK_PACKAGE_NAME tessora)
set(CPACK_PACKAGE_VENDOR Vask)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessora writes mail for a mail program: it opens the message file the program gives \
(or a mailto: link), lets the header lines and the body be edited, and on Send writes \
the message in the layout and character set the program expects and hands it over. It \
serves Al-Mail16, Al-Mail32, Denshin8 and any mail program that takes a file name, and \
works as the editor of neomutt, mutt and aerc.")
set(CPACK_PACKAGE_CONTACT "Vask <tessora@vask.example>" CACHE STRING
    "The package's maintainer, as Debian's Maintainer field writes it")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# The shared libraries the programs link come from dpkg-shlibdeps; what they load or start
# at run time is named here: Qt's platform plugins (the window on X11 and Wayland), and
# xdg-utils, through which the guide is opened.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, xdg-utils")
# A Japanese font for the text and Qt's own dialogs in Japanese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-ipafont-gothic | fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "neomutt | mutt | aerc")

# `cpack --config CPackSourceConfig.cmake`: the sources alone, never build folders or Git's data.
set(CPACK_SOURCE_GENERATOR TXZ)
# (The patterns pass through CPackSourceConfig.cmake, hence the doubled escapes.)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/" "/\\\\.git\\$" "/\\\\.cache/")

include(CPack)
