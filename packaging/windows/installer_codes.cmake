# Prints the installer's ProductCode and PackageCode for a version, each on
# its line: name-based GUIDs (SHA-1, RFC 4122) under the UpgradeCode, so that
# a rebuilt installer of the same version has the same codes, and is the
# same product to Windows, while each version has its own.
# Usage: cmake -DVERSION=0.1.0 -DUPGRADE_CODE=GUID -P installer_codes.cmake
foreach(code product package)
  string(UUID guid NAMESPACE ${UPGRADE_CODE} NAME "Quizdeck ${VERSION} ${code}" TYPE SHA1 UPPER)
  message("${guid}")
endforeach()
