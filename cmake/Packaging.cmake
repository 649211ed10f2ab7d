# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` in the build folder makes tarvo_VERSION_ARCH.deb. Its dependencies are the
# Debian packages of the libraries the programs link (dpkg-shlibdeps finds them); Qt's
# platform, image and sound plugins come with those same packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvo)
set(CPACK_PACKAGE_VENDOR Moravel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "double-entry bookkeeping for a small business")
# Lines of at most 80 characters, as Debian's tools show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Tarvo keeps one company's books in one ledger file. Vouchers are typed without"
       "the mouse through five journals; every voucher balances before it is posted."
       "It prints the usual reports (also as PDF or CSV), reconciles accounts against"
       "bank statements and closes fiscal years. tarvo-cli does the same work from the"
       "command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARVO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TARVO_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
